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

    static constexpr char32_t kReplacement = 0xFFFD;
};

}  // namespace eng
