#include "engine/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace eng {

Fonts::Files Fonts::files_;

namespace {

std::string pick(const std::string& path) {
    const char* dir = std::getenv("MOFU_FONT_DIR");
    if (!dir || !*dir || path.empty()) return path;
    return (std::filesystem::path(dir) / std::filesystem::path(path).filename()).string();
}

std::atomic<int> gReads{0};

// A font file's bytes, mapped once (only the pages of the glyphs drawn come into memory; the
// Japanese font is 2.8 MB); SDL_ttf reads its faces straight from them.
struct FileBytes {
    const char* data = nullptr;
    std::size_t size = 0;
    std::vector<char> read;  // where mapping is refused
    bool tried = false;
};

bool ttfUp() {
    // Our own reference on SDL_ttf, never given back: these fonts live as long as the process.
    static const bool up = TTF_Init() == 0;
    return up;
}

const FileBytes* load(FileBytes& f, const std::string& path) {
    if (!f.tried) {
        f.tried = true;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            st.st_size < std::numeric_limits<int>::max()) {
            ++gReads;
            void* m = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (m != MAP_FAILED) {
                f.data = static_cast<const char*>(m);
                f.size = static_cast<std::size_t>(st.st_size);
            } else {
                std::ifstream in(path, std::ios::binary);
                f.read.resize(static_cast<std::size_t>(st.st_size));
                if (in.read(f.read.data(), st.st_size)) {
                    f.data = f.read.data();
                    f.size = f.read.size();
                }
            }
        }
        if (fd >= 0) ::close(fd);
    }
    return f.size > 0 ? &f : nullptr;
}

TTF_Font* openAt(const FileBytes& bytes, int px) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size));
    return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
}

FileBytes gJapanese, gEmoji;
TTF_Font* gJapaneseFont = nullptr;
int gJapanesePx = 0;
bool gJapaneseTried = false;
TTF_Font* gEmojiFont = nullptr;
bool gEmojiTried = false;
std::mutex gEmojiLock;

}  // namespace

TTF_Font* Fonts::japaneseAt(int px) {
    if (px < 1 || !ttfUp()) return nullptr;
    if (!gJapaneseTried) {
        gJapaneseTried = true;
        const FileBytes* bytes = load(gJapanese, japanese());
        gJapaneseFont = bytes ? openAt(*bytes, px) : nullptr;
        gJapanesePx = px;
    }
    if (gJapaneseFont && px != gJapanesePx) {
        // One face for every size: a face per size kept its own tables and glyph cache for each of
        // the sizes a play uses. A label is composed once, so its glyphs are not worth keeping.
        if (TTF_SetFontSize(gJapaneseFont, px) != 0) return nullptr;
        gJapanesePx = px;
    }
    return gJapaneseFont;
}

TTF_Font* Fonts::emojiFont() {
    static std::mutex opening;  // the workers painting creatures may be first
    std::lock_guard lock(opening);
    if (!gEmojiTried && ttfUp()) {
        gEmojiTried = true;
        const FileBytes* bytes = load(gEmoji, emoji());
        gEmojiFont = bytes ? openAt(*bytes, kEmojiPx) : nullptr;
    }
    return gEmojiFont;
}

std::mutex& Fonts::emojiLock() { return gEmojiLock; }

bool Fonts::start() { return ttfUp(); }

int Fonts::fileReads() { return gReads; }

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
