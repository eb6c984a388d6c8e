#include "engine/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

using eng::TextLayout;

namespace {

TEST(TextLayoutWrap, BreaksLongLinesKeepsClosingSignsAndLeavesNoStub) {
    struct Case {
        const char* text;
        float em;
        const char* want;
    };
    const Case cases[] = {
        {"あいうえお", 10, "あいうえお"},
        {"あいうえお\nかき", 10, "あいうえお\nかき"},
        {"あいうえおかきくけこ", 5, "あいうえお\nかきくけこ"},
        // A closing sign never starts a line: the character before goes down with it.
        {"あいうえお。かきくけこさし", 5, "あいうえ\nお。かきく\nけこさし"},
        // No stub: a last line of two is avoided with shorter lines, when that takes no more lines.
        {"あいうえおかきくけこさし", 10, "あいうえおかき\nくけこさし"},
        // Half-width characters take half the room.
        {"abcdefghij", 5, "abcdefghij"},
        // An opening bracket never ends a line: it goes down with what it opens.
        {"あいうえ「かき」くけこ", 5, "あいうえ\n「かき」\nくけこ"},
        // Phrases are kept whole where the line has room: no "移|動", no "使|い".
        {"下の赤いモード変更から「ばーさすも～ど」に移動してください。", 16,
         "下の赤いモード変更から\n「ばーさすも～ど」に\n移動してください。"},
        {"ボタンを使いましょう", 6, "ボタンを\n使いましょう"},
        {"みんなでたくさん移動しよう", 8, "みんなでたくさん\n移動しよう"},
        // With no room to spare a long word is still split rather than overflow.
        {"タツノオトシゴ", 4, "タツノオ\nトシゴ"},
        // Malformed bytes (a damaged save's name) read as U+FFFD, which takes a full width.
        {"あい\xffうえ", 3, "あい\xef\xbf\xbd\nうえ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextLayout::wrap(c.text, c.em), c.want);
    }
}

// A fitted text is kept, by its text and its box: the same text in another box is fitted anew.
TEST(TextLayoutFit, EachBoxGetsItsOwnFitEveryTime) {
    const std::string t = "下の赤いモード変更から「ばーさすも～ど」に移動してください。";
    const TextLayout::Fit wide = TextLayout::fit(t, 1400, 200, 40);
    const TextLayout::Fit narrow = TextLayout::fit(t, 640, 200, 40);
    const TextLayout::Fit low = TextLayout::fit(t, 640, 60, 40);
    EXPECT_EQ(wide.lines.find('\n'), std::string::npos);
    EXPECT_EQ(narrow.lines, "下の赤いモード変更から\n「ばーさすも～ど」に\n移動してください。");
    EXPECT_LT(low.size, narrow.size) << "three lines do not fit 60 high at 40";
    for (const auto& [box, want] : {std::pair{640.0f, narrow}, {1400.0f, wide}}) {
        const TextLayout::Fit again = TextLayout::fit(t, box, 200, 40);
        EXPECT_EQ(again.lines, want.lines);
        EXPECT_EQ(again.size, want.size);
        EXPECT_EQ(again.width, want.width);
    }
}

// Words the old breaker split, at the widths that split them: each stays whole, on the line where
// it fits, and a text with no break between words is still split rather than overflow.
TEST(TextLayoutWrap, KeepsWordsWhole) {
    struct Case {
        const char* text;
        float em;
        const char* want;
    };
    const Case cases[] = {
        // Polite endings written in kana.
        {"事前予約して頂き、誠にありがとうございます。", 16, "事前予約して頂き、\n誠にありがとうございます。"},
        {"いつも遊んで頂きありがとうございます。", 14, "いつも遊んで頂き\nありがとうございます。"},
        // An honorific prefix stays with its word.
        {"どうぞ飽きるまでのお時間、お楽しみ頂ければ幸いです。", 10,
         "どうぞ飽きるまでの\nお時間、お楽しみ\n頂ければ幸いです。"},
        {"本日は更にお楽しみ頂ける様", 6, "本日は\n更にお楽しみ\n頂ける様"},
        // A verb's ending and a compound's inner kana.
        {"生き物の形を想像してください", 6, "生き物の形を\n想像して\nください"},
        {"壮絶なバトルを繰り広げます", 10, "壮絶なバトルを\n繰り広げます"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextLayout::wrap(c.text, c.em), c.want);
    }
}

TEST(TextLayoutBreaks, RateEachPlaceBetweenTwoCharacters) {
    struct Case {
        const char32_t* text;
        std::size_t at;  // the break before text[at]
        int want;
    };
    const Case cases[] = {
        {U"あ。", 1, -1},      // a closing sign never starts a line
        {U"「あ", 1, -1},      // nor an opening bracket ends one
        {U"あっ", 1, -1},      // small kana
        {U"、あ", 1, 3},       // after punctuation
        {U"をあ", 1, 3},       // after the object particle
        {U"に移", 1, 3},       // a particle before the next word
        {U"しみ頂", 2, 2},     // kana meeting the next word
        {U"お時", 1, 0},       // an honorific prefix
        {U"生き物", 2, 0},     // one kana between kanji
        {U"時間", 1, 0},       // inside a kanji compound
        {U"タップ", 2, 0},     // inside a katakana word
        {U"使い", 1, 0},       // a kanji and its kana ending
        {U"しまし", 2, 0},     // inside a verb's ending
        {U"ありがとう", 4, 0}, // inside a kana word, after a particle's letter
        {U"してく", 2, 1},     // after a particle, inside a phrase
        {U"プし", 1, 1},       // a katakana word and its kana
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(TextLayout::breakQuality(c.text, c.at), c.want);
    }
}

}  // namespace
