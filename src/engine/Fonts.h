#pragma once
#include <string>

namespace eng {

// Where the two font files live. Debian's packages put them under /usr/share/fonts; a build for
// another system (or a test with its own copies) points MOFU_FONT_DIR at a folder holding both files.
class Fonts {
public:
    static constexpr const char* kJapaneseFile = "MTLmr3m.ttf";
    static constexpr const char* kEmojiFile = "NotoColorEmoji.ttf";

    static std::string japanese();  // rounded Japanese font
    static std::string emoji();     // colour emoji font

    // "" when the file can be read, otherwise a sentence saying which file is missing and how to get it.
    static std::string problem(const std::string& path);
};

}  // namespace eng
