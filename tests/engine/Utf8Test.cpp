/*
 * Checks eng::Utf8 against fixed byte tables and against utfcpp, which serves as the yardstick.
 * The tables pin the edges of each sequence length, the surrogate gap and the replacement for code
 * points that cannot be encoded. After that, randomText feeds 50,000 strings to isValid, limited
 * and next, and each answer must equal utfcpp's, with referenceLimited supplying the expected cut.
 * The walk with next relies on its index standing still at a malformed byte.
 */
#include "engine/Utf8.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <iterator>
#include <random>
#include <string>

namespace {

using eng::Utf8;

// What the game did before it had its own quick check: utfcpp's, then a cut after maxChars.
std::string referenceLimited(const std::string& s, std::size_t maxChars) {
    std::string v;
    utf8::replace_invalid(s.begin(), s.end(), std::back_inserter(v), Utf8::kReplacement);
    // The cut comes after the replacing, so each replacement counts as one character. The order
    // also matters to unchecked::next, which tests neither the bytes nor the end and so needs the
    // well-formed text that v holds by now.
    auto it = v.begin();
    for (std::size_t n = 0; n < maxChars && it != v.end(); ++n) utf8::unchecked::next(it);
    return std::string(v.begin(), it);
}

// Bytes that are mostly UTF-8: whole characters of each length, with now and then a byte that is
// dropped, cut short, overlong, a surrogate or past U+10FFFF.
std::string randomText(std::mt19937& rng) {
    std::string s;
    const int len = std::uniform_int_distribution<int>(0, 24)(rng);
    for (int k = 0; k < len; ++k) {
        // Out of 20 values, 4 give ASCII, 3 two bytes, 6 three bytes, 2 four bytes and 5 an odd
        // piece, so about a quarter of the draws are odd.
        const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
        char32_t cp;
        if (kind < 4)
            cp = std::uniform_int_distribution<char32_t>(0, 0x7F)(rng);
        else if (kind < 7)
            cp = std::uniform_int_distribution<char32_t>(0x80, 0x7FF)(rng);
        else if (kind < 13)
            cp = std::uniform_int_distribution<char32_t>(0x3000, 0x9FFF)(rng);
        else if (kind < 15)
            cp = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng);
        else {
            // A raw byte of any value, a cut-off sequence, or an edge of the encodable range.
            static const char* const odd[] = {"\x80",
                                              "\xBF",
                                              "\xC0\x80",
                                              "\xC1\xBF",
                                              "\xE0\x9F\xBF",
                                              "\xED\xA0\x80",
                                              "\xED\xBF\xBF",
                                              "\xF0\x8F\xBF\xBF",
                                              "\xF4\x90\x80\x80",
                                              "\xF5\x80\x80\x80",
                                              "\xFF",
                                              "\xE3\x81",
                                              "\xF0\x9F\x98",
                                              "\xC3"};
            // One odd draw in five is a random byte; the others pick from the 14 strings above, so
            // the 13 must follow the table if it grows. Pieces can join up: C3 followed by a raw
            // BF makes a valid character, so only the whole string can be judged.
            if (kind == 15)
                s += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
            else
                s += odd[std::uniform_int_distribution<int>(0, 13)(rng)];
            // cp has no value on this path, so it must not reach the append below.
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0x3042;
        utf8::unchecked::append(static_cast<std::uint32_t>(cp), std::back_inserter(s));
    }
    return s;
}

TEST(Utf8Test, WellFormedSequencesAndTheirEdges) {
    struct Case {
        const char* bytes;
        bool valid;
        char32_t first;  // the first code point, when valid
    } cases[] = {
        {"a", true, U'a'},
        {"\xC2\x80", true, 0x80},
        {"\xDF\xBF", true, 0x7FF},
        {"\xE0\xA0\x80", true, 0x800},
        {"\xE3\x81\x82", true, U'あ'},
        {"\xED\x9F\xBF", true, 0xD7FF},
        {"\xEE\x80\x80", true, 0xE000},
        {"\xEF\xBF\xBF", true, 0xFFFF},
        {"\xF0\x90\x80\x80", true, 0x10000},
        {"\xF0\x9F\x98\x80", true, 0x1F600},
        {"\xF4\x8F\xBF\xBF", true, 0x10FFFF},
        {"\x80", false, 0},                  // a continuation byte alone
        {"\xC0\x80", false, 0},              // overlong NUL
        {"\xC1\xBF", false, 0},              // overlong
        {"\xE0\x9F\xBF", false, 0},          // overlong three-byte
        {"\xF0\x8F\xBF\xBF", false, 0},      // overlong four-byte
        {"\xED\xA0\x80", false, 0},          // a surrogate
        {"\xED\xBF\xBF", false, 0},          // a surrogate
        {"\xF4\x90\x80\x80", false, 0},      // past U+10FFFF
        {"\xF5\x80\x80\x80", false, 0},      // no such lead byte
        {"\xFF", false, 0},
        {"\xE3\x81", false, 0},              // cut short
        {"\xE3\x41\x82", false, 0},          // a non-continuation inside
        {"\xF0\x9F\x98", false, 0},          // cut short
    };
    for (const Case& c : cases) {
        // A C string ends at its first zero byte, so no row can hold a real NUL; the overlong C0
        // 80 contains none.
        const std::string s = c.bytes;
        SCOPED_TRACE(testing::PrintToString(s));
        EXPECT_EQ(Utf8::isValid(s), c.valid);
        EXPECT_EQ(Utf8::isValid(s), utf8::is_valid(s.begin(), s.end()));
        std::size_t i = 0;
        char32_t cp = 0;
        EXPECT_EQ(Utf8::next(s, i, cp), c.valid);
        if (c.valid) {
            EXPECT_EQ(cp, c.first);
            EXPECT_EQ(i, s.size());
        } else {
            // On failure the index stays put, which lets a caller find the bad byte; the random
            // test depends on it.
            EXPECT_EQ(i, 0u);
        }
    }
    // At the end next fails just as it does on a malformed byte; comparing the index with the size
    // tells the two apart.
    std::size_t end = 1;
    char32_t cp;
    EXPECT_FALSE(Utf8::next("a", end, cp));  // at the end
}

TEST(Utf8Test, AppendWritesACodePointOrTheReplacement) {
    struct Case {
        char32_t cp;
        const char* want;
    };
    const Case cases[] = {
        {U'a', "a"},
        {0x3042, "\xE3\x81\x82"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
        {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        // The leading character shows that append adds to the string and leaves what was there.
        std::string out = "<";
        Utf8::append(out, c.cp);
        EXPECT_EQ(out, std::string("<") + c.want) << std::hex << static_cast<std::uint32_t>(c.cp);
    }
}

TEST(Utf8Test, AgreesWithUtfcppOnRandomText) {
    // The fixed seed gives the same strings on every run with a given standard library, so a
    // failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 50000; ++round) {
        const std::string s = randomText(rng);
        SCOPED_TRACE(testing::PrintToString(s));
        ASSERT_EQ(Utf8::isValid(s), utf8::is_valid(s.begin(), s.end()));
        // 0 must give an empty string. 100 never cuts: at most 24 pieces of at most 4 bytes make
        // 96 bytes, and so no more than 96 characters.
        for (std::size_t maxChars : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{100}})
            ASSERT_EQ(Utf8::limited(s, maxChars), referenceLimited(s, maxChars)) << maxChars;
        // Each step decodes the code point utfcpp reads there, up to the first malformed byte.
        std::size_t i = 0;
        char32_t cp;
        auto it = s.begin();
        // The checked utf8::next throws on malformed input, so a sequence that only eng::Utf8
        // accepts fails the test here too.
        while (Utf8::next(s, i, cp)) {
            ASSERT_EQ(cp, utf8::next(it, s.end()));
            ASSERT_EQ(static_cast<std::size_t>(it - s.begin()), i);
        }
        if (i < s.size()) {
            auto bad = s.begin() + static_cast<std::ptrdiff_t>(i);
            EXPECT_EQ(utf8::find_invalid(s.begin(), s.end()), bad);
        }
    }
}

}  // namespace
