#include "engine/Utf8.h"

#include <utf8.h>

namespace eng {

bool Utf8::isValid(std::string_view s) {
    std::size_t i = 0;
    char32_t cp;
    while (next(s, i, cp)) {
    }
    return i == s.size();
}

std::string Utf8::valid(std::string_view s) {
    if (isValid(s)) return std::string(s);
    std::string out;
    out.reserve(s.size());
    utf8::replace_invalid(s.begin(), s.end(), std::back_inserter(out), kReplacement);
    return out;
}

std::string Utf8::limited(std::string_view s, std::size_t maxChars) {
    // Nearly every text is valid as it stands: one look, up to the limit, and one copy.
    std::size_t i = 0, n = 0;
    char32_t cp;
    while (n < maxChars && next(s, i, cp)) ++n;
    if (n == maxChars || i == s.size()) return std::string(s.substr(0, i));
    // Only as much of a huge input is looked at as can make up the result.
    const std::size_t bytes = maxChars > s.size() / 4 ? s.size() : maxChars * 4;
    // A code point takes at most 4 bytes, so for maxChars 2 the first 8 bytes are enough; a
    // sequence cut at their end falls past the limit and is dropped below.
    const std::string v = valid(s.substr(0, bytes));
    auto it = v.begin();
    for (std::size_t k = 0; k < maxChars && it != v.end(); ++k) utf8::unchecked::next(it);
    return std::string(v.begin(), it);
}

std::size_t Utf8::length(std::string_view s) {
    const std::string v = valid(s);
    return static_cast<std::size_t>(utf8::unchecked::distance(v.begin(), v.end()));
}

std::u32string Utf8::decode(std::string_view s) {
    const std::string v = valid(s);
    std::u32string out;
    out.reserve(v.size());
    utf8::unchecked::utf8to32(v.begin(), v.end(), std::back_inserter(out));
    return out;
}

std::vector<std::string> Utf8::chars(std::string_view s) {
    const std::string v = valid(s);
    std::vector<std::string> out;
    for (auto it = v.begin(); it != v.end();) {
        auto start = it;
        utf8::unchecked::next(it);
        out.emplace_back(start, it);
    }
    return out;
}

void Utf8::append(std::string& out, char32_t cp) {
    // Past Unicode's last code point, or half a UTF-16 surrogate pair: not a character UTF-8 can hold.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    utf8::unchecked::append(static_cast<std::uint32_t>(cp), std::back_inserter(out));
}

}  // namespace eng
