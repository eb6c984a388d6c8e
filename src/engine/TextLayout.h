#pragma once
#include <string>
#include <string_view>

namespace eng {

// Japanese text broken into lines for a box, the way a printed page breaks it: a closing sign, a
// small kana or the long-vowel mark never starts a line and an opening bracket never ends one; a
// line breaks between phrases where it has room, else between words, and never inside a word while
// the line keeps at least half its width; no stub of a few characters is left at the end.
//
// Widths are in ems: a full-width character is one, a half-width one half (the game's font is
// monospaced enough for that to hold within a few percent). At most Label::kMaxChars code points of
// a text are laid out; malformed bytes read as U+FFFD.
class TextLayout {
public:
    // The width of a line in ems.
    static float widthEm(std::string_view line);
    // The text broken into lines no wider than `em`. Existing line breaks stay.
    static std::string wrap(const std::string& text, float em);

    // The size at which the wrapped text fits a box w x h (h 0: any height; w 0: no wrapping), the
    // wrapped text and its widest line, trying `size` first and then sizes 6 % apart.
    struct Fit {
        float size;
        std::string lines;
        float width;
    };
    // Kept by text and box, so a window that shows the same texts on every frame lays them out once.
    static const Fit& fit(const std::string& text, float w, float h, float size);

    // How good a line break before the code point at `i` (0 < i < cps.size()) is: -1 never, 0 inside
    // a word, 1 between words of a phrase, 2 where a phrase meets the next word, 3 between phrases.
    static int breakQuality(std::u32string_view cps, std::size_t i);

private:
    static Fit fitNow(const std::string& text, float w, float h, float size);
};

}  // namespace eng
