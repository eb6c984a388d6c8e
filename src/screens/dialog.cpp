#include "screens/dialog.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ads/BASE.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Label.h"
#include "engine/Object.h"
#include "engine/TextInput.h"
#include "engine/Utf8.h"
#include "screens/Menu_mgr.h"
#include "state/Main.h"


namespace {

const eng::Color kGrey{0.6f, 0.6f, 0.6f, 1};
const eng::Color kBlack{0, 0, 0, 1};

// Read on every frame a window is open: no copy.
const std::string& str(const Main::Text& t) {
    static const std::string none;
    return t ? *t : none;
}

// A paragraph as code points, each with where it starts in the text: line breaking looks at every
// character many times, so it works on numbers, not on one string per character. No label shows
// more than its limit, so no more are broken into lines; malformed bytes read as U+FFFD.
struct Glyphs {
    std::string text;            // valid UTF-8
    std::vector<char32_t> cp;
    std::vector<std::size_t> at;  // at[i]: where cp[i] starts; at[cp.size()] is the end
    std::vector<float> upTo;      // upTo[i]: the width in ems of cp[0..i); sums of halves and ones, so exact
    // quality[i]: how good a break before cp[i] is (see breakQuality), worked out the first time a line
    // ending near it is looked for; kUnknown until then.
    static constexpr signed char kUnknown = 9;
    mutable std::vector<signed char> quality;

    void appendTo(std::string& out, std::size_t from, std::size_t to) const {
        out.append(text, at[from], at[to] - at[from]);
    }
};

float charEm(char32_t c) {
    // Half-width characters, and half-width katakana and signs (U+FF61..U+FF9F), are narrow.
    return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 0.5f : 1.0f;
}

// A set of signs, each written as one character. Every character of a text is looked up in several
// sets, so the blocks the signs come from (ASCII, Japanese signs and kana, full-width forms) are
// answered from a table, the few others by a search.
struct Signs {
    std::vector<char32_t> others;
    std::bitset<0x80> ascii;
    std::bitset<0x100> kana, fullWidth;  // U+3000..U+30FF, U+FF00..U+FFFF
    Signs(std::initializer_list<const char*> signs) {
        for (const char* sign : signs) {
            std::size_t i = 0;
            char32_t c = 0;
            eng::Utf8::next(sign, i, c);
            if (c < 0x80)
                ascii.set(c);
            else if (c >> 8 == 0x30)
                kana.set(c & 0xFF);
            else if (c >> 8 == 0xFF)
                fullWidth.set(c & 0xFF);
            else
                others.push_back(c);
        }
        std::sort(others.begin(), others.end());
    }
    bool has(char32_t c) const {
        if (c < 0x80) return ascii[c];
        if (c >> 8 == 0x30) return kana[c & 0xFF];
        if (c >> 8 == 0xFF) return fullWidth[c & 0xFF];
        return std::binary_search(others.begin(), others.end(), c);
    }
};

// Signs that close a phrase, small kana and the long-vowel mark: a line never starts with one.
const Signs kClosing{"、", "。", "，", "．", "！", "？", "」", "』", "）", "】", "》", "〉", "…", "‥", "ー", "～", "・",
                     "：", "；", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ", "ゎ", "ァ", "ィ", "ゥ", "ェ",
                     "ォ", "ッ", "ャ", "ュ", "ョ", "ヮ", "ヵ", "ヶ", "々", "!", "?", ".", ",", ")", "]", "}", ":",
                     ";", "'"};
// Opening brackets: a line never ends with one.
const Signs kOpening{"「", "『", "（", "【", "《", "〈", "(", "[", "{"};
// Punctuation after which a new phrase begins.
const Signs kEndsPhrase{"、", "。", "！", "？", "」", "』", "）", "】", "!", "?"};
// Particles: the break after one, before the next word, is between phrases.
const Signs kParticles{"は", "が", "に", "で", "と", "の", "へ", "も", "や", "か", "ね", "よ", "ら", "て"};
constexpr char32_t kWo = U'を';

enum class Script { Kanji, Hiragana, Katakana, Latin, Other };

Script script(char32_t cp) {
    if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || cp == 0x3005) return Script::Kanji;
    if (cp >= 0x3041 && cp <= 0x309F) return Script::Hiragana;
    if ((cp >= 0x30A1 && cp <= 0x30FF) || (cp >= 0xFF66 && cp <= 0xFF9F)) return Script::Katakana;
    if ((cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
        (cp >= 0xFF10 && cp <= 0xFF5A))
        return Script::Latin;
    return Script::Other;
}

// How good a line break before cs[i] is: -1 not allowed, 0 splits a word, 1 between kana, 2 where
// kana meet the next word, 3 between phrases (after punctuation or a particle, before a bracket).
int breakQuality(const std::vector<char32_t>& cs, std::size_t i) {
    const char32_t a = cs[i - 1];
    const char32_t b = cs[i];
    if (kClosing.has(b) || kOpening.has(a)) return -1;
    if (kEndsPhrase.has(a) || kOpening.has(b) || a == kWo) return 3;
    Script sa = script(a), sb = script(b);
    // A particle followed by the next word; other kana before a kanji may be a verb's inner ending
    // ("繰り広げる"), which makes a weaker break.
    if (sa == Script::Hiragana && (sb == Script::Kanji || sb == Script::Katakana || sb == Script::Latin))
        return kParticles.has(a) ? 3 : 2;
    // The same script runs on inside a word: kanji compounds, katakana words, Latin words and numbers;
    // a kanji's kana ending stays with it too.
    if (sa == sb && sa != Script::Hiragana && sa != Script::Other) return 0;
    if (sa == Script::Kanji && sb == Script::Hiragana) return 0;
    return 1;
}

// Decodes the code points of `s` up to a label's limit into g.cp and g.at: the bytes they take, or
// npos at a malformed sequence before the limit. A code point takes at least a byte, so the sizes are
// known before the pass.
std::size_t decode(std::string_view s, Glyphs& g) {
    const std::size_t most = std::min(s.size(), eng::Label::kMaxChars);
    g.cp.resize(most);
    g.at.resize(most + 1);
    std::size_t i = 0, n = 0;
    for (char32_t c; n < most; ++n) {
        const std::size_t start = i;
        if (!eng::Utf8::next(s, i, c)) break;
        g.at[n] = start;
        g.cp[n] = c;
    }
    if (n < eng::Label::kMaxChars && i != s.size()) return std::string_view::npos;
    g.cp.resize(n);
    g.at.resize(n + 1);
    g.at[n] = i;
    return i;
}

Glyphs glyphs(std::string_view s) {
    Glyphs g;
    // Valid text, nearly all, is checked, decoded and measured in one pass; other text is mended first.
    if (const std::size_t used = decode(s, g); used != std::string_view::npos) {
        g.text.assign(s.substr(0, used));
    } else {
        g.text = eng::Utf8::limited(s, eng::Label::kMaxChars);
        decode(g.text, g);
    }
    const std::size_t n = g.cp.size();
    // Every line of every size tried looks at these again: worked out once per paragraph.
    g.upTo.resize(n + 1);
    g.upTo[0] = 0;
    for (std::size_t k = 0; k < n; ++k) g.upTo[k + 1] = g.upTo[k] + charEm(g.cp[k]);
    g.quality.assign(n, Glyphs::kUnknown);
    return g;
}

// The text's paragraphs (its own line breaks), each decoded once.
std::vector<Glyphs> paragraphs(const std::string& text) {
    std::vector<Glyphs> out;
    out.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        const std::size_t len = end == std::string::npos ? std::string::npos : end - start;
        out.push_back(glyphs(std::string_view(text).substr(start, len)));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

struct Wrapped {
    std::string lines;
    int count = 0;     // lines
    float widest = 0;  // the widest line, in ems
};

Wrapped wrapParagraphs(const std::vector<Glyphs>& paras, float em) {
    // A phrase break is taken when the line still keeps this share of the width.
    constexpr float kRoomy = 0.65f;
    Wrapped out;
    std::size_t bytes = paras.size();
    for (const Glyphs& g : paras) bytes += g.text.size() + g.cp.size() / 4;
    out.lines.reserve(bytes);
    std::vector<std::size_t> cuts, trial;  // where lines break, reused from paragraph to paragraph
    for (std::size_t p = 0; p < paras.size(); ++p) {
        const Glyphs& g = paras[p];
        const std::vector<char32_t>& cs = g.cp;
        // Full lines, but no stub of a few characters left on a line of its own: then the lines are
        // made a little shorter, as long as that takes no more lines.
        auto breaks = [&](float limit, float& last, std::vector<std::size_t>& into) {
            into.clear();
            std::size_t lineStart = 0;
            while (true) {
                // The most that fits, then the best break at or before it: between phrases when that
                // still leaves the line most of its room, else between words, else anywhere allowed.
                const float base = g.upTo[lineStart];
                std::size_t full = lineStart;
                while (full < cs.size() && (full == lineStart || g.upTo[full + 1] - base <= limit + 1e-4f)) ++full;
                if (full >= cs.size()) {
                    last = g.upTo[full] - base;
                    return;
                }
                // best[q]: the latest break of quality q that leaves the line its room (q 0: any allowed).
                std::size_t best[4] = {0, 0, 0, 0};
                for (std::size_t c = full; c > lineStart; --c) {
                    signed char& known = g.quality[c];
                    if (known == Glyphs::kUnknown) known = static_cast<signed char>(breakQuality(cs, c));
                    const int q = known;
                    if (q < 0) continue;
                    if (!best[0]) best[0] = c;
                    if (g.upTo[c] - base < limit * kRoomy) continue;
                    if (q >= 1 && !best[q]) best[q] = c;
                }
                std::size_t cut = full;
                for (int k = 3; k >= 0; --k)
                    if (best[k]) {
                        cut = best[k];
                        break;
                    }
                into.push_back(cut);
                lineStart = cut;
            }
        };
        float last = 0;
        breaks(em, last, cuts);
        constexpr float kStub = 4.0f;
        for (float limit = em - 1.0f; !cuts.empty() && last <= kStub && limit > em * 0.6f; limit -= 1.0f) {
            float l = 0;
            breaks(limit, l, trial);
            if (trial.size() != cuts.size()) break;
            if (l > kStub) {
                cuts.swap(trial);
                break;
            }
        }
        cuts.push_back(cs.size());
        std::size_t lineStart = 0;
        for (std::size_t cut : cuts) {
            out.widest = std::max(out.widest, g.upTo[cut] - g.upTo[lineStart]);
            ++out.count;
            g.appendTo(out.lines, lineStart, cut);
            if (cut != cs.size()) out.lines += '\n';
            lineStart = cut;
        }
        if (p + 1 < paras.size()) out.lines += '\n';
    }
    return out;
}

}  // namespace

float dialog::widthEm(const std::string& line) {
    const std::string v = eng::Utf8::limited(line, eng::Label::kMaxChars);
    float w = 0;
    std::size_t i = 0;
    for (char32_t c; eng::Utf8::next(v, i, c);) w += charEm(c);
    return w;
}

std::string dialog::wrap(const std::string& text, float em) { return wrapParagraphs(paragraphs(text), em).lines; }

namespace {

// A window shows the same texts in the same boxes on every frame of its zoom and while it is open:
// each is laid out once. Fitting is a pure function of these, so what is kept can never be stale.
struct FitKey {
    std::string text;
    float w, h, size;
};
// Looked up without a copy of the text: a window asks on every frame of its zoom.
struct FitKeyView {
    std::string_view text;
    float w, h, size;
};
struct FitKeyHash {
    using is_transparent = void;
    std::size_t operator()(const FitKeyView& k) const {
        std::size_t v = std::hash<std::string_view>()(k.text);
        for (float f : {k.w, k.h, k.size}) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            v = v * 1000003u ^ bits;
        }
        return v;
    }
    std::size_t operator()(const FitKey& k) const { return (*this)(FitKeyView{k.text, k.w, k.h, k.size}); }
};
struct FitKeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return a.w == b.w && a.h == b.h && a.size == b.size && std::string_view(a.text) == std::string_view(b.text);
    }
};
// A few windows' worth: a ranking that counts its dots or a long session never grows it past this.
constexpr std::size_t kFitsKept = 256;
std::unordered_map<FitKey, dialog::Fit, FitKeyHash, FitKeyEqual> fits;
const bool fits_reset = ::eng::Fields::onReset([] { fits.clear(); });

}  // namespace

dialog::Fit dialog::fit(const std::string& text, float w, float h, float size) { return fitted(text, w, h, size); }

const dialog::Fit& dialog::fitted(const std::string& text, float w, float h, float size) {
    if (auto it = fits.find(FitKeyView{text, w, h, size}); it != fits.end()) return it->second;
    Fit f = fitNow(text, w, h, size);
    if (fits.size() >= kFitsKept) fits.clear();
    return fits.emplace(FitKey{text, w, h, size}, std::move(f)).first->second;
}

dialog::Fit dialog::fitNow(const std::string& text, float w, float h, float size) {
    // The font's lines are one size apart and a full-width character is one size wide.
    if (w > 0) {
        const std::vector<Glyphs> paras = paragraphs(text);
        for (float s = size;; s *= 0.94f) {
            Wrapped r = wrapParagraphs(paras, w / s);
            const bool fitsH = h <= 0 || r.count * s <= h;
            const bool fitsW = r.widest * s <= w + 0.5f;
            if ((fitsH && fitsW) || s < 12) return {s, std::move(r.lines), r.widest * s};
        }
    }
    for (float s = size;; s *= 0.94f) {
        std::string lines = text;
        int count = 1;
        float widest = 0;
        std::size_t from = 0;
        while (true) {
            std::size_t nl = lines.find('\n', from);
            widest = std::max(widest, widthEm(lines.substr(from, nl == std::string::npos ? nl : nl - from)));
            if (nl == std::string::npos) break;
            ++count;
            from = nl + 1;
        }
        bool fitsH = h <= 0 || count * s <= h;
        bool fitsW = true;
        if ((fitsH && fitsW) || s < 12) return {s, lines, widest * s};
    }
}

void dialog::show(const Slot& s, const std::string& text) {
    if (!s.o || !s.o->label) return;
    const Fit& f = fitted(text, s.w, s.h, s.size);
    if (s.o->label->text != f.lines) s.o->label->text = f.lines;
    s.o->label->size = f.size;
    if (s.block) {
        // A block of lines lined up on the left, the block as a whole centred in its box.
        s.o->label->align = eng::HAlign::Left;
        s.o->pos.x = s.x - f.width * 0.5f;
    }
}

void dialog::ScaleX(int v) {
    zoomX_ = v;
    apply();
}

void dialog::ScaleY(int v) {
    zoomY_ = v;
    apply();
}

void dialog::apply() { object().scale = {zoomX_ / 100.0f, zoomY_ / 100.0f}; }

bool dialog::half() const { return object().name.find("tut2") != std::string::npos; }

void dialog::created() {
    eng::Engine::putUnder(&object(), "C_gate");
    zoomX_ = zoomY_ = 0;
    apply();
    const std::string t = str(Main::title);
    if ((t == "お名前変更" || t == "コード入力") && inputFieldComponent) eng::Engine::focus(inputFieldComponent);
    if (t == "ログインボーナス") {
        const Slot* days[] = {&text1, &text2, &text3, &text4, &text5};
        for (int d = 1; d <= 5; ++d)
            if (days[d - 1]->o && days[d - 1]->o->label && d != Main::log) days[d - 1]->o->label->color = kGrey;
    }
}

void dialog::fillAll() {
    if (title) show(title, str(Main::title));
    if (text1) show(text1, str(Main::text1));
    if (text2) show(text2, str(Main::text2));
    if (text3) show(text3, str(Main::text3));
    fillLast();
    if (y) show(y, str(Main::y));
    if (n) show(n, str(Main::n));
}

void dialog::fillLast() {
    if (text4) show(text4, str(Main::text4));
    if (text5) show(text5, str(Main::text5));
}

void dialog::step() {
    const int stepY = half() ? 5 : 10;
    const int fullY = half() ? 50 : 100;
    switch (sta) {
    case kNone:
    case kOpening:
        if (ScaleX() >= 100) {
            zoomX_ = 100;
            zoomY_ = fullY;
            apply();
            sta = kOpen;
            Main::_title = "";
        } else {
            zoomX_ += 10;
            zoomY_ += stepY;
            apply();
        }
        fillAll();
        break;
    case kOpen:
        if (BASE::banner_show) BASE::banner_show = false;  // no banner over a window
        fillLast();
        if (str(Main::title) == "ランキング") ranking();
        break;
    case kClosing:
        if (ScaleX() <= 0) {
            Main::title = Main::text1 = Main::text2 = Main::text3 = Main::text4 = Main::y = Main::n = "";
            sta = kNone;
            if (Main::log != 4) BASE::banner_show = true;  // day 4 is the day without adverts
            eng::Engine::destroy(&object());
        } else {
            zoomX_ -= 10;
            zoomY_ -= stepY;
            apply();
        }
        break;
    default:
        break;
    }
}

void dialog::ranking() {
    auto colour = [](const Slot& s, eng::Color c) {
        if (s.o && s.o->label) s.o->label->color = c;
    };
    colour(text1, kGrey);
    colour(text2, kGrey);
    if (Menu_mgr::mode == 1) colour(text1, kBlack);
    if (Menu_mgr::mode == 2) colour(text2, kBlack);

    for (const Slot* s : {&rank1, &rank2, &rank3, &name1, &name2, &name3, &score1, &score2, &score3, &text4, &text5})
        if (*s) show(*s, "");

    const bool noPoints = (Menu_mgr::mode == 1 && Main::user_point[0] == 0) ||
                          (Menu_mgr::mode == 2 && Main::user_point[1] == 0);
    std::string status;
    if (noPoints) {
        status = "ゲームを楽しんでから再度お越しください";
    } else if (Main::rank[3] >= 1) {
        const Slot* ranks[] = {&rank1, &rank2, &rank3};
        const Slot* names[] = {&name1, &name2, &name3};
        const Slot* scores[] = {&score1, &score2, &score3};
        for (int k = 1; k <= 3; ++k) {
            show(*ranks[k - 1], std::to_string(Main::rank[k]) + "位");
            show(*names[k - 1], str(Main::rank_n[k]));
            show(*scores[k - 1], std::to_string(Main::rank_p[k]) + " P");
        }
    } else if (str(Main::text4) == "取得失敗" && (Main::rank_p[4] == -1 || Main::rank_p[4] >= 1)) {
        status = "ランキングが生成出来ませんでした\n誠にごめんあそばせ。";
    } else {
        ++count;
        if (count >= 91) count = 0;
        int dots = count == 0 ? 0 : (count - 1) / 10;
        status = "取得中" + std::string(static_cast<std::size_t>(dots), '.');
    }
    show(name4, status);

    if (Main::rank_p[4] == -1) {
        show(text4, "履歴なっしんぐ");
    } else if (Main::rank[4] != 0) {
        show(text3, "先週");
        show(text4, std::to_string(Main::rank[4]) + "位");
        show(text5, std::to_string(Main::rank_p[4]) + " P");
    }
}
