#include "engine/Fonts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace eng {

Fonts::Files Fonts::files_;

namespace {

std::string pick(const std::string& path) {
    const char* dir = std::getenv("MOFU_FONT_DIR");
    if (!dir || !*dir || path.empty()) return path;
    return (std::filesystem::path(dir) / std::filesystem::path(path).filename()).string();
}

}  // namespace

void Fonts::use(Files files) { files_ = std::move(files); }

std::string Fonts::japanese() { return pick(files_.japanese); }

std::string Fonts::emoji() { return pick(files_.emoji); }

std::string Fonts::problem(const std::string& path) {
    if (path.empty()) return "no font file was given to the engine (Fonts::use)";
    std::ifstream f(path, std::ios::binary);
    if (f.good()) return "";
    const bool emoji = std::filesystem::path(path).filename() == std::filesystem::path(files_.emoji).filename();
    const std::string& package = emoji ? files_.emojiPackage : files_.japanesePackage;
    const std::string file = std::filesystem::path(emoji ? files_.emoji : files_.japanese).filename().string();
    return "font file " + path + " cannot be read: install the Debian package " + package +
           " or set MOFU_FONT_DIR to a folder holding " + file;
}

}  // namespace eng
