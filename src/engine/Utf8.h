#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// UTF-8 as the game handles it, over the utfcpp library. Text comes in from the keyboard, the save
// and the cloud service; whatever arrives is made valid here (each malformed byte sequence becomes
// U+FFFD) so no JSON writer, font or line breaker downstream ever sees broken text.
class Utf8 {
public:
    static bool isValid(std::string_view s);
    static std::string valid(std::string_view s);  // s with every malformed sequence replaced
    // Valid text of at most `maxChars` code points (and so at most 4 x maxChars bytes).
    static std::string limited(std::string_view s, std::size_t maxChars);
    static std::size_t length(std::string_view s);           // code points, of valid(s)
    static std::u32string decode(std::string_view s);        // code points, of valid(s)
    static std::vector<std::string> chars(std::string_view s);  // each code point of valid(s) as UTF-8
    static void append(std::string& out, char32_t cp);       // a code point outside Unicode appends U+FFFD
    // The well-formed code point at s[i] (no overlong form, no surrogate, nothing past U+10FFFF), moving
    // i past it; false, with i unmoved, at a malformed sequence or the end. Labels and saved strings
    // are checked every time they are read, so this is the quick path; utfcpp mends what fails it.
    static bool next(std::string_view s, std::size_t& i, char32_t& cp) {
        const std::size_t left = s.size() > i ? s.size() - i : 0;
        if (left == 0) return false;
        const auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
        const char32_t lead = byte(0);
        if (lead < 0x80) {
            cp = lead;
            i += 1;
            return true;
        }
        const auto tail = [](char32_t c) { return (c & 0xC0) == 0x80; };
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (left < 2 || !tail(byte(1))) return false;
            cp = (lead & 0x1F) << 6 | (byte(1) & 0x3F);
            i += 2;
            return true;
        }
        if (lead >= 0xE0 && lead <= 0xEF) {
            if (left < 3 || !tail(byte(1)) || !tail(byte(2))) return false;
            const char32_t c = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return false;
            cp = c;
            i += 3;
            return true;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            if (left < 4 || !tail(byte(1)) || !tail(byte(2)) || !tail(byte(3))) return false;
            const char32_t c = (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
            if (c < 0x10000 || c > 0x10FFFF) return false;
            cp = c;
            i += 4;
            return true;
        }
        return false;
    }

    static constexpr char32_t kReplacement = 0xFFFD;
};

}  // namespace eng
