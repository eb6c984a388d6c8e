#pragma once
#include <mutex>
#include <string>

typedef struct _TTF_Font TTF_Font;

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

    // The open fonts, shared by the whole process: each file is mapped once. The Japanese font is one
    // font object, set to the size asked for (so it holds until the next call). nullptr when the file
    // is missing or SDL_ttf does not start. Frame thread only.
    static TTF_Font* japaneseAt(int px);
    // The emoji font at its one bitmap size. Painting workers use it too: hold emojiLock() around
    // every use.
    static TTF_Font* emojiFont();
    // Starts SDL_ttf on this thread, before any other thread may draw with it: starting it is not
    // safe from two threads at once.
    static bool start();
    static std::mutex& emojiLock();
    // Font files read from disk so far in this process.
    static int fileReads();
    static constexpr int kEmojiPx = 109;

private:
    static Files files_;
};

}  // namespace eng
