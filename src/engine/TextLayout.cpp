#include "engine/TextLayout.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/Fields.h"
#include "engine/Label.h"
#include "engine/Utf8.h"

namespace eng {

namespace {

// A paragraph as code points, each with where it starts in the text: line breaking looks at every
// character many times, so it works on numbers, not on one string per character. No label shows
// more than its limit, so no more are broken into lines; malformed bytes read as U+FFFD.
struct Glyphs {
    std::string text;  // valid UTF-8
    std::u32string cp;
    std::vector<std::size_t> at;  // at[i]: where cp[i] starts; at[cp.size()] is the end
    std::vector<float> upTo;      // upTo[i]: the width in ems of cp[0..i); sums of halves and ones, so exact
    // quality[i]: how good a break before cp[i] is (TextLayout::breakQuality), worked out the first
    // time a line ending near it is looked for; kUnknown until then.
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
    Signs(std::initializer_list<char32_t> signs) {
        for (char32_t c : signs) {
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
const Signs kClosing{U'、', U'。', U'，', U'．', U'！', U'？', U'」', U'』', U'）', U'】', U'》', U'〉', U'…',
                     U'‥',  U'ー', U'～', U'・', U'：', U'；', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ',
                     U'ゅ', U'ょ', U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ',
                     U'ヵ', U'ヶ', U'々', U'!',  U'?',  U'.',  U',',  U')',  U']',  U'}',  U':',  U';',  U'\''};
// Opening brackets: a line never ends with one.
const Signs kOpening{U'「', U'『', U'（', U'【', U'《', U'〈', U'(', U'[', U'{'};
// Punctuation after which a new phrase begins.
const Signs kEndsPhrase{U'、', U'。', U'！', U'？', U'」', U'』', U'）', U'】', U'!', U'?'};
// Particles: the break after one, before the next word, is between phrases.
const Signs kParticles{U'は', U'が', U'に', U'で', U'と', U'の', U'へ',
                       U'も', U'や', U'か', U'ね', U'よ', U'ら', U'て'};
// Particles after which a run of kana may break, before the next word written in kana. Others (か,
// や, よ, ね, ら) are as often the inside of a word ("分かり", "より") as a particle.
const Signs kKanaBreaks{U'は', U'が', U'に', U'で', U'と', U'の', U'へ', U'も', U'て', U'ば', U'を'};
// The honorific prefixes, which belong to the word after them ("お時間", "ご意見").
const Signs kPrefixes{U'お', U'ご', U'御'};

// Words written in kana: a line never breaks inside one, and may break before or after one.
constexpr std::u32string_view kKanaWords[] = {U"ありがとうございます",
                                              U"ありがとう",
                                              U"もふもふ",
                                              U"とりあえず",
                                              U"とても",
                                              U"ひとつ",
                                              U"ごめんあそばせ",
                                              U"なっしんぐ",
                                              U"にゃんこ",
                                              U"どんどん",
                                              U"たくさん",
                                              U"ぶっちゃけ",
                                              U"なんとなく",
                                              U"まだまだ",
                                              U"もう",
                                              U"もっと",
                                              U"ちょっと",
                                              U"いつも",
                                              U"どうぞ",
                                              U"しかし",
                                              U"ついでに",
                                              U"みんな"};
// Endings written in kana that hold a particle's letter ("で", "と", "も", ...): they belong to the
// word before them, and a line never breaks inside one.
constexpr std::u32string_view kKanaEndings[] = {U"ございます", U"ございません", U"ください", U"でしょう", U"でした",
                                                U"です",       U"でき",         U"ので",     U"もの",     U"はず",
                                                U"ながら",     U"ばかり",       U"はじめ",   U"ところ",   U"こと",
                                                U"まで",       U"から",         U"けど",     U"など",     U"でも",
                                                U"いただ",     U"ましょう",     U"ません",   U"ました",   U"ます"};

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

bool at(std::u32string_view cps, std::size_t from, std::u32string_view w) {
    return from <= cps.size() && cps.substr(from, w.size()) == w;
}

// Whether one of the kana words or endings spans the break before cps[i].
bool insideKanaWord(std::u32string_view cps, std::size_t i) {
    for (const auto& list :
         {std::span<const std::u32string_view>(kKanaWords), std::span<const std::u32string_view>(kKanaEndings)})
        for (std::u32string_view w : list)
            for (std::size_t k = 1; k < w.size() && k <= i; ++k)
                if (at(cps, i - k, w)) return true;
    return false;
}

// Whether a kana word begins or ends at the break before cps[i].
bool besideKanaWord(std::u32string_view cps, std::size_t i) {
    for (std::u32string_view w : kKanaWords)
        if (at(cps, i, w) || (i >= w.size() && at(cps, i - w.size(), w))) return true;
    return false;
}

// Decodes the code points of `s` up to a label's limit into g.cp and g.at: the bytes they take, or
// npos at a malformed sequence before the limit. A code point takes at least a byte, so the sizes are
// known before the pass.
std::size_t decode(std::string_view s, Glyphs& g) {
    const std::size_t most = std::min(s.size(), Label::kMaxChars);
    g.cp.resize(most);
    g.at.resize(most + 1);
    std::size_t i = 0, n = 0;
    for (char32_t c; n < most; ++n) {
        const std::size_t start = i;
        if (!Utf8::next(s, i, c)) break;
        g.at[n] = start;
        g.cp[n] = c;
    }
    if (n < Label::kMaxChars && i != s.size()) return std::string_view::npos;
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
        g.text = Utf8::limited(s, Label::kMaxChars);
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
    // A phrase break is taken when the line still keeps this share of the width, or the second when
    // no other break keeps the first; a break between words when it keeps the second; only a line
    // that would be emptier breaks inside a word.
    constexpr float kRoomy = 0.65f, kHalf = 0.5f;
    Wrapped out;
    std::size_t bytes = paras.size();
    for (const Glyphs& g : paras) bytes += g.text.size() + g.cp.size() / 4;
    out.lines.reserve(bytes);
    std::vector<std::size_t> cuts, trial;  // where lines break, reused from paragraph to paragraph
    for (std::size_t p = 0; p < paras.size(); ++p) {
        const Glyphs& g = paras[p];
        const std::u32string& cs = g.cp;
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
                // best[q]: the latest break of quality q that leaves the line its room (q 0: any
                // allowed); word: the latest between words that leaves it half.
                std::size_t best[4] = {0, 0, 0, 0}, phrase = 0, word = 0;
                for (std::size_t c = full; c > lineStart; --c) {
                    signed char& known = g.quality[c];
                    if (known == Glyphs::kUnknown) known = static_cast<signed char>(TextLayout::breakQuality(cs, c));
                    const int q = known;
                    if (q < 0) continue;
                    if (!best[0]) best[0] = c;
                    const float used = g.upTo[c] - base;
                    if (used >= limit * kHalf) {
                        if (q >= 1 && !word) word = c;
                        if (q >= 3 && !phrase) phrase = c;
                    }
                    if (used < limit * kRoomy) continue;
                    if (q >= 1 && !best[q]) best[q] = c;
                }
                std::size_t cut = full;
                if (best[3])
                    cut = best[3];
                else if (best[2])
                    cut = best[2];
                else if (phrase)
                    cut = phrase;
                else if (best[1])
                    cut = best[1];
                else if (word && g.quality[best[0]] == 0)
                    cut = word;
                else if (best[0])
                    cut = best[0];
                into.push_back(cut);
                lineStart = cut;
            }
        };
        float last = 0;
        breaks(em, last, cuts);
        constexpr float kStub = 4.0f;
        // Shorter lines that split a word the full ones kept whole are no better than the stub.
        auto splitsWord = [&](const std::vector<std::size_t>& at) {
            return std::any_of(at.begin(), at.end(), [&](std::size_t c) { return g.quality[c] == 0; });
        };
        for (float limit = em - 1.0f; !cuts.empty() && last <= kStub && limit > em * 0.6f; limit -= 1.0f) {
            float l = 0;
            breaks(limit, l, trial);
            if (trial.size() != cuts.size()) break;
            if (l > kStub && (!splitsWord(trial) || splitsWord(cuts))) {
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
std::unordered_map<FitKey, TextLayout::Fit, FitKeyHash, FitKeyEqual> fits;
const bool fits_reset = Fields::onReset([] { fits.clear(); });

}  // namespace

int TextLayout::breakQuality(std::u32string_view cs, std::size_t i) {
    const char32_t a = cs[i - 1];
    const char32_t b = cs[i];
    if (kClosing.has(b) || kOpening.has(a)) return -1;
    if (kEndsPhrase.has(a) || kOpening.has(b) || a == U'を') return 3;
    const Script sa = script(a), sb = script(b);
    const bool afterKanji = i >= 2 && script(cs[i - 2]) == Script::Kanji;
    if (sa == Script::Hiragana && (sb == Script::Kanji || sb == Script::Katakana || sb == Script::Latin)) {
        // A particle followed by the next word.
        if (kParticles.has(a)) return 3;
        // "お時間": the prefix is the word's own.
        if (sb == Script::Kanji && kPrefixes.has(a)) return 0;
        // One kana between kanji is a compound's inner ending ("生き物", "敷き詰める").
        if (sb == Script::Kanji && afterKanji) return 0;
        if (insideKanaWord(cs, i)) return 0;
        return 2;
    }
    if (sa == Script::Hiragana && sb == Script::Hiragana) {
        // Inside a run of kana, words meet only after a particle: elsewhere it is a verb's ending
        // ("使いましょう") or a word of its own ("ありがとう").
        if (insideKanaWord(cs, i)) return 0;
        return kKanaBreaks.has(a) || besideKanaWord(cs, i) ? 1 : 0;
    }
    // The same script runs on inside a word: kanji compounds, katakana words, Latin words and numbers;
    // a kanji's kana ending stays with it too.
    if (sa == sb && sa != Script::Other) return 0;
    if (sa == Script::Kanji && sb == Script::Hiragana) return 0;
    return 1;
}

float TextLayout::widthEm(std::string_view line) {
    const std::string v = Utf8::limited(line, Label::kMaxChars);
    float w = 0;
    std::size_t i = 0;
    for (char32_t c; Utf8::next(v, i, c);) w += charEm(c);
    return w;
}

std::string TextLayout::wrap(const std::string& text, float em) { return wrapParagraphs(paragraphs(text), em).lines; }

const TextLayout::Fit& TextLayout::fit(const std::string& text, float w, float h, float size) {
    if (auto it = fits.find(FitKeyView{text, w, h, size}); it != fits.end()) return it->second;
    Fit f = fitNow(text, w, h, size);
    if (fits.size() >= kFitsKept) fits.clear();
    return fits.emplace(FitKey{text, w, h, size}, std::move(f)).first->second;
}

TextLayout::Fit TextLayout::fitNow(const std::string& text, float w, float h, float size) {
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
        int count = 1;
        float widest = 0;
        std::size_t from = 0;
        while (true) {
            std::size_t nl = text.find('\n', from);
            widest = std::max(widest,
                              widthEm(std::string_view(text).substr(from, nl == std::string::npos ? nl : nl - from)));
            if (nl == std::string::npos) break;
            ++count;
            from = nl + 1;
        }
        if (h <= 0 || count * s <= h || s < 12) return {s, text, widest * s};
    }
}

}  // namespace eng
