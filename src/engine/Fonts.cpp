#include "engine/Fonts.h"

#include <cstdlib>
#include <fstream>

namespace eng {

namespace {

std::string pick(const char* file, const char* debianPath) {
    const char* dir = std::getenv("MOFU_FONT_DIR");
    if (dir && *dir) {
        std::string d = dir;
        if (d.back() != '/') d += '/';
        return d + file;
    }
    return debianPath;
}

}  // namespace

std::string Fonts::japanese() {
    return pick(kJapaneseFile, "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf");
}

std::string Fonts::emoji() { return pick(kEmojiFile, "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"); }

std::string Fonts::problem(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (f.good()) return "";
    std::string hint = path.find(kEmojiFile) != std::string::npos ? "fonts-noto-color-emoji"
                                                                    : "fonts-motoya-l-maruberi";
    return "font file " + path + " cannot be read: install the Debian package " + hint +
           " or set MOFU_FONT_DIR to a folder holding " + (hint == "fonts-noto-color-emoji" ? kEmojiFile : kJapaneseFile);
}

}  // namespace eng
