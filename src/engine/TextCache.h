#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Fonts.h"
#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Label.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng {

// Label texts drawn into textures for one SDL renderer. Japanese goes through the rounded font,
// emoji through the colour emoji font (SDL_ttf has no fallback of its own, so each line is split
// into runs). One texture per distinct (text, pixel size, colour, outline); entries unused for
// kEvictAfter frames are dropped, so a label that changes every frame (a counter) does not pile up.
// The colour's alpha is not part of the key: it is applied when drawing, so fades cost nothing.
class TextCache {
public:
    struct Entry {
        SDL_Texture* tex = nullptr;
        int w = 0;    // texture size in pixels, outline included
        int h = 0;
        int pad = 0;  // outline width around the text itself
        long long lastUsed = 0;
    };
    struct Run {
        std::string text;
        bool emoji = false;
        bool operator==(const Run&) const = default;
    };

    static constexpr int kEvictAfter = 300;
    static constexpr int kMaxPx = 512;     // larger sizes are clamped: huge glyph bitmaps help no one
    static constexpr int kEmojiPx = Fonts::kEmojiPx;  // the emoji font's only bitmap size

    explicit TextCache(SDL_Renderer* target);  // does not take ownership
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture for a text, made on first use. nullptr when there is nothing to draw (empty text,
    // size under a pixel, fonts missing).
    // Lines of a multi-line text line up on the side `align` names.
    const Entry* get(const std::string& text, int px, Color color, int outlinePx, Color outlineColor,
                     HAlign align = HAlign::Center);
    // Called once per drawn frame: ages the entries and drops the stale ones.
    void endFrame();
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const;  // what the textures hold, at four bytes a pixel
    int composedCount() const { return composed_; }  // texts composed by this cache so far

    // The text drawn into a picture (straight alpha), as get() would upload it.
    Image compose(const std::string& text, int px, Color color, int outlinePx, Color outlineColor,
                  HAlign align = HAlign::Center);
    // A picture as a blended, linearly scaled texture; nullptr when it cannot be made.
    static SDL_Texture* upload(SDL_Renderer* r, const Image& img);

    // Splits one line into runs for the main font and the emoji font. Pictographs always go to the
    // emoji font; other symbols only when `keepMain` says no (the main font lacks them and the emoji
    // font has them). Emoji sequences (joiners, variation selectors, skin tones, flags) stay in one
    // run. Bytes that are not UTF-8 become U+FFFD.
    static std::vector<Run> splitRuns(const std::string& line, const std::function<bool(char32_t)>& keepMain);

private:
    TTF_Font* mainFont(int px);
    TTF_Font* emojiFont();

    SDL_Renderer* r_;
    bool ttf_ = false;
    long long frame_ = 0;
    std::unordered_map<std::string, Entry> entries_;
    int composed_ = 0;
};

}  // namespace eng
