/*
 * Turns UTF-8 text into images and keeps their textures for reuse. get() looks up a key made of
 * the text and its style; on a miss compose() draws the text and upload() makes a texture that the
 * entry then owns. compose() splits the text into lines and each line into runs for the main or
 * the emoji font, renders the runs, and paints them once their positions are known. endFrame()
 * advances the counter get() stamps on entries and destroys those long unused, so a result of
 * get() should not be kept past it.
 */
#include "engine/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/Fonts.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/Paint.h"
#include "engine/Utf8.h"

namespace eng {

namespace {

// The set is shared by all caches, so a problem met on every frame reaches the log once per
// distinct message.
void warnOnce(const std::string& what) {
    static std::set<std::string> said;
    if (said.insert(what).second) Log::warning("text: " + what);
}

std::string problemWith(const std::string& fontPath) {
    std::string why = Fonts::problem(fontPath);
    return why.empty() ? "cannot open " + fontPath + ": " + TTF_GetError() : why;
}

std::uint8_t to8(float f) {
    if (!(f > 0)) return 0;  // NaN too
    if (f >= 1) return 255;
    // Rounds to nearest: 0.5 gives 127.5, stored as 128.
    return static_cast<std::uint8_t>(std::lround(f * 255.0f));
}

// Pictographs that always come from the emoji font, even where the main font has a glyph.
bool alwaysEmoji(char32_t cp) { return cp >= 0x1F000 && cp <= 0x1FAFF; }
// Symbol blocks where the emoji font is the fallback for what the main font lacks.
bool maybeEmoji(char32_t cp) {
    return (cp >= 0x2190 && cp <= 0x21FF) || (cp >= 0x2300 && cp <= 0x23FF) || (cp >= 0x2460 && cp <= 0x27BF) ||
           (cp >= 0x2900 && cp <= 0x297F) || (cp >= 0x2B00 && cp <= 0x2BFF) || cp == 0x00A9 || cp == 0x00AE ||
           cp == 0x203C || cp == 0x2049 || cp == 0x2122 || cp == 0x2139 || cp == 0x3030 || cp == 0x303D ||
           cp == 0x3297 || cp == 0x3299;
}
// Parts of an emoji sequence that belong to the pictograph before them.
bool joinsPrevious(char32_t cp) {
    // In order: the zero-width joiner, the two variation selectors, the enclosing keycap, the skin
    // tones, and the tag characters of regional flags.
    return cp == 0x200D || cp == 0xFE0F || cp == 0xFE0E || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

// Starts with one line, so the result is never empty, which compose() relies on. "a\r\n\nb" gives
// "a", "" and "b"; an empty line still takes up height. Going byte by byte is fine, as no byte of
// a multi-byte UTF-8 character equals '\n' or '\r'.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char ch : text) {
        if (ch == '\n')
            lines.emplace_back();
        else if (ch != '\r')
            lines.back() += ch;
    }
    return lines;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* target) : r_(target) {
    // SDL_ttf counts its inits, so every cache (window or screenshot) can take and give back its own.
    if (TTF_Init() == 0)
        ttf_ = true;
    else
        warnOnce(std::string("SDL_ttf does not start: ") + TTF_GetError());
}

// The renderer must still exist here, since SDL frees a renderer's textures along with it.
TextCache::~TextCache() {
    for (auto& [k, e] : entries_)
        if (e.tex) SDL_DestroyTexture(e.tex);
    if (ttf_) TTF_Quit();
}

TTF_Font* TextCache::mainFont(int px) {
    TTF_Font* f = Fonts::japaneseAt(px);
    if (!f) warnOnce(problemWith(Fonts::japanese()));
    return f;
}

TTF_Font* TextCache::emojiFont() {
    TTF_Font* f = Fonts::emojiFont();
    if (!f) warnOnce(problemWith(Fonts::emoji()));
    return f;
}

// Cuts a line into stretches drawn by one font each. A letter, a thumbs-up with a skin tone and
// another letter make three runs, the tone staying with the thumb so that the font can combine
// them.
std::vector<TextCache::Run> TextCache::splitRuns(const std::string& line, const std::function<bool(char32_t)>& keepMain) {
    std::vector<Run> runs;
    bool afterJoiner = false;
    for (char32_t cp : Utf8::decode(line)) {
        bool emoji;
        // Whatever follows a joiner stays in the emoji run, even a symbol the main font could
        // draw; otherwise a joined pictograph would fall apart into two.
        if (!runs.empty() && runs.back().emoji && (joinsPrevious(cp) || afterJoiner))
            emoji = true;
        else if (cp >= 0x1F1E6 && cp <= 0x1F1FF)  // regional indicators pair up into flags
            emoji = true;
        else
            emoji = alwaysEmoji(cp) || (maybeEmoji(cp) && !(keepMain && keepMain(cp)));
        afterJoiner = emoji && cp == 0x200D;
        if (runs.empty() || runs.back().emoji != emoji) runs.push_back(Run{{}, emoji});
        Utf8::append(runs.back().text, cp);
    }
    return runs;
}

// Returns an empty image when there is nothing to draw or the main font is missing.
Image TextCache::compose(const std::string& given, int px, Color color, int outlinePx, Color outlineColor, HAlign align) {
    const std::string text = Utf8::limited(given, Label::kMaxChars);
    if (!ttf_ || text.empty() || px < 1) return Image();
    px = std::min(px, kMaxPx);
    // At most half the text size, so 20 px text takes an outline of up to 10, but 1 is still
    // allowed at the smallest size.
    outlinePx = std::clamp(outlinePx, 0, std::max(1, px / 2));
    TTF_Font* main = mainFont(px);
    if (!main) return Image();
    // The outline comes from the same font object, switched on only around its runs.
    bool outl = outlinePx > 0;
    SDL_Color fill{to8(color.r), to8(color.g), to8(color.b), 255};
    // Rendered opaque; edgeAlpha is applied when the outline is painted.
    SDL_Color edge{to8(outlineColor.r), to8(outlineColor.g), to8(outlineColor.b), 255};
    float edgeAlpha = std::clamp(outlineColor.a, 0.0f, 1.0f);
    // Also true for NaN. Only the outline's rendering is skipped: outlinePx still pads the image,
    // so its size does not depend on the alpha.
    if (!(edgeAlpha > 0)) outl = false;

    struct Piece {
        Image fill, edge;
        int x = 0, y = 0;  // top-left of the fill, outline padding excluded
    };
    const int height = TTF_FontHeight(main), skip = std::max(1, TTF_FontLineSkip(main));
    // The emoji font is opened only for a text that may need it.
    auto keepMain = [this, main](char32_t cp) {
        // The main font wins when it has the glyph, and also gets the character when the emoji
        // font is missing or lacks it too.
        if (TTF_GlyphIsProvided32(main, cp) != 0) return true;
        TTF_Font* ef = emojiFont();
        if (!ef) return true;
        std::lock_guard lock(Fonts::emojiLock());
        return TTF_GlyphIsProvided32(ef, cp) == 0;
    };
    std::vector<std::string> lines = splitLines(text);
    std::vector<std::vector<Piece>> laid(lines.size());
    std::vector<int> widths(lines.size(), 0);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        int x = 0;
        for (const Run& run : splitRuns(lines[li], keepMain)) {
            Piece p;
            if (run.emoji) {
                TTF_Font* ef = emojiFont();
                if (!ef) continue;
                Image big;
                {
                    // Held only while the emoji font is in use; the resizing below runs outside
                    // the lock.
                    std::lock_guard lock(Fonts::emojiLock());
                    big = ImageIO::fromSurface(
                        TTF_RenderUTF8_Blended(ef, run.text.c_str(), SDL_Color{255, 255, 255, 255}));
                }
                if (big.empty()) continue;
                // Emoji are rendered at kEmojiPx and scaled to px: at half that size, a bitmap 100
                // wide becomes 50. The cast to double avoids integer division.
                int w = std::max(1, static_cast<int>(std::lround(big.w * static_cast<double>(px) / kEmojiPx)));
                int h = std::max(1, static_cast<int>(std::lround(big.h * static_cast<double>(px) / kEmojiPx)));
                p.fill = ImageIO::resized(big, w, h, ImageIO::Filter::Smooth);  // the emoji bitmaps only ever shrink
                // Centres the emoji in the main font's line height; y is negative when the emoji
                // is taller.
                p.y = (height - h) / 2;
            } else {
                p.fill = ImageIO::fromSurface(TTF_RenderUTF8_Blended(main, run.text.c_str(), fill));
                if (p.fill.empty()) continue;  // only blanks that render to nothing
                if (outl) {
                    TTF_SetFontOutline(main, outlinePx);
                    p.edge = ImageIO::fromSurface(TTF_RenderUTF8_Blended(main, run.text.c_str(), edge));
                    // The outline must go back to 0, or the next fill rendered from this font
                    // would come out fattened.
                    TTF_SetFontOutline(main, 0);
                }
            }
            p.x = x;
            // Advances by the fill's width, so an outline does not spread the runs apart.
            x += p.fill.w;
            laid[li].push_back(std::move(p));
        }
        widths[li] = x;
    }
    int blockW = *std::max_element(widths.begin(), widths.end());
    if (blockW <= 0) return Image();
    // The last line counts with its full height, not the line skip: three lines with skip 30 and
    // height 28 make 88.
    int blockH = static_cast<int>(lines.size() - 1) * skip + height;
    Image out(blockW + 2 * outlinePx, blockH + 2 * outlinePx);
    Paint paint(out);
    // Every outline first, then every fill, so a line's outline never covers its neighbour's letters.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t li = 0; li < lines.size(); ++li) {
            int spare = blockW - widths[li];
            int lx = align == HAlign::Left ? 0 : align == HAlign::Right ? spare : spare / 2;
            int ly = static_cast<int>(li) * skip;
            for (const Piece& p : laid[li]) {
                // SDL_ttf renders outlined text outlinePx larger on every side, so the edge is
                // drawn without the offset the fill gets, and the two line up. Emoji have no edge
                // and are skipped in this pass.
                if (pass == 0 && !p.edge.empty())
                    paint.draw(p.edge, static_cast<float>(lx + p.x), static_cast<float>(ly + p.y),
                               static_cast<float>(p.edge.w), static_cast<float>(p.edge.h), edgeAlpha);
                else if (pass == 1)
                    paint.draw(p.fill, static_cast<float>(lx + p.x + outlinePx), static_cast<float>(ly + p.y + outlinePx),
                               static_cast<float>(p.fill.w), static_cast<float>(p.fill.h));
            }
        }
    }
    return out;
}

const TextCache::Entry* TextCache::get(const std::string& given, int px, Color color, int outlinePx, Color outlineColor,
                                       HAlign align) {
    // Cutting before the key is built lets texts that differ only past the limit share one entry.
    const std::string text = Utf8::limited(given, Label::kMaxChars);
    if (!ttf_ || text.empty() || px < 1) return nullptr;
    px = std::min(px, kMaxPx);
    std::string key = text;
    key += '\x1f';
    key += std::to_string(px) + ',' + std::to_string(outlinePx) + ',' + std::to_string(static_cast<int>(align));
    // The alpha of color is left out because compose() draws the fill opaque, so it cannot change
    // the pixels; the outline's alpha is painted in and has to count.
    for (std::uint8_t v : {to8(color.r), to8(color.g), to8(color.b), to8(outlineColor.r), to8(outlineColor.g),
                           to8(outlineColor.b), to8(outlineColor.a)})
        key += static_cast<char>(v);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry e;
        ++composed_;
        Image img = compose(text, px, color, outlinePx, outlineColor, align);
        if (!img.empty()) {
            e.tex = upload(r_, img);
            e.w = img.w;
            e.h = img.h;
            // Must match the clamp in compose(), as it tells how far the letters sit inside the
            // texture.
            e.pad = std::clamp(outlinePx, 0, std::max(1, px / 2));
        }
        // Kept even when empty, so an undrawable text is not composed again every frame.
        it = entries_.emplace(std::move(key), e).first;
    }
    // Entries without a texture are stamped too, so they stay known for as long as they are asked
    // for.
    it->second.lastUsed = frame_;
    return it->second.tex ? &it->second : nullptr;
}

std::size_t TextCache::bytes() const {
    std::size_t n = 0;
    // Counts 4 bytes per pixel, so a 256 x 64 texture adds 65536.
    for (const auto& [key, e] : entries_)
        if (e.tex) n += static_cast<std::size_t>(e.w) * e.h * 4;
    return n;
}

void TextCache::endFrame() {
    ++frame_;
    // Sweeps only on every 30th frame, so an entry may outstay kEvictAfter by a little.
    if (frame_ % 30 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kEvictAfter) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* TextCache::upload(SDL_Renderer* r, const Image& img) {
    // SDL_UpdateTexture() reads h rows of w * 4 bytes, so a shorter pixel buffer would be read
    // past its end.
    if (img.empty() || img.px.size() != static_cast<std::size_t>(img.w) * img.h * 4) return nullptr;
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, matching the image's layout.
    // The caller owns the texture.
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.w, img.h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, img.px.data(), img.w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace eng
