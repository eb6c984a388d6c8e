#pragma once
#include <string>

namespace eng {

// The two font files text is drawn with, as the game hands them in at start (Fonts::use). A build for
// another system, or a test with its own copies, points MOFU_FONT_DIR at a folder holding both files
// under the same names.
class Fonts {
public:
    struct Files {
        std::string japanese;         // the font of every text
        std::string emoji;            // colour emoji, drawn where a text holds one
        std::string japanesePackage;  // where a player gets each file, named when it is missing
        std::string emojiPackage;
    };
    static void use(Files files);

    static std::string japanese();
    static std::string emoji();

    // "" when the file can be read, otherwise a sentence saying which file is missing and how to get it.
    static std::string problem(const std::string& path);

private:
    static Files files_;
};

}  // namespace eng
