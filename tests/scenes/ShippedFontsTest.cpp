// The emoji font the build ships is cut down to the game's own emoji: each must come out of it exactly
// as it does from the whole font, sequences (a polar bear, a variation selector) included.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Fonts.h"
#include "scenes/GameSetup.h"

namespace {

struct Font {
    explicit Font(const std::string& path) {
        if (TTF_Init() == 0) up = true;
        f = TTF_OpenFont(path.c_str(), eng::Fonts::kEmojiPx);
    }
    ~Font() {
        if (f) TTF_CloseFont(f);
        if (up) TTF_Quit();
    }
    TTF_Font* f = nullptr;
    bool up = false;
};

struct Drawn {
    SDL_Surface* s = nullptr;
    Drawn(TTF_Font* f, const std::string& text) {
        if (SDL_Surface* raw = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Drawn() { SDL_FreeSurface(s); }
    bool same(const Drawn& o) const {
        if (!s || !o.s || s->w != o.s->w || s->h != o.s->h) return false;
        for (int y = 0; y < s->h; ++y)
            if (std::memcmp(static_cast<const char*>(s->pixels) + y * s->pitch,
                            static_cast<const char*>(o.s->pixels) + y * o.s->pitch, static_cast<std::size_t>(s->w) * 4))
                return false;
        return true;
    }
    int inked() const {  // opaque pixels: a drawn glyph, not nothing
        int n = 0;
        for (int y = 0; s && y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (static_cast<const unsigned char*>(s->pixels)[y * s->pitch + x * 4 + 3] > 128) ++n;
        return n;
    }
};

TEST(ShippedFontsTest, TheCutEmojiFontDrawsEveryEmojiOfTheGameAsTheWholeFontDoes) {
    const std::string shipped = GameSetup::shippedEmojiFont();
    if (shipped.empty()) GTEST_SKIP() << "built without fonttools: the whole font is used";
    const std::string whole = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    Font cut(shipped), full(whole);
    ASSERT_NE(cut.f, nullptr) << TTF_GetError();
    ASSERT_NE(full.f, nullptr) << TTF_GetError();
    EXPECT_EQ(eng::Fonts::emoji(), shipped) << "the game draws with the cut font";
    // The creatures' faces and bodies, and the menu's buttons.
    for (const char* e :
         {"🐱", "🐼", "🐲", "🐿️", "🦥", "🦙", "🐬", "🐓", "🐻‍❄️", "🦁", "🦚", "🎁", "📝", "❓", "⚙"}) {
        SCOPED_TRACE(e);
        Drawn a(cut.f, e), b(full.f, e);
        ASSERT_NE(a.s, nullptr);
        EXPECT_GT(a.inked(), 2000);
        EXPECT_TRUE(a.same(b));
    }
}

}  // namespace
