// The dialog catalogue: every entry's window and place, the texts that are worked out when a dialog
// opens (class-up, greetings, survey), and what a fill leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/Fields.h"
#include "engine/Random.h"
#include "state/Dialog_catalogue.h"
#include "state/Main.h"
#include "support/FreshProcess.h"

namespace {

using Entry = Dialog_catalogue::Entry;

class DialogCatalogue : public FreshProcess {
protected:
    // Seeding comes after the base set-up, so each test starts from the same point of the random
    // sequence whatever was drawn before it.
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Random::seed(1);
    }
};

// Adds one to the number of line breaks: "a\nb" gives 2, an empty string gives 1, and a break at
// the very end would count as one more line.
int lines(const std::string& s) { return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST_F(DialogCatalogue, EveryEntryHasItsOwnTitleAWindowThatFitsItAndItsPlace) {
    // Together the two sets sort the window resources by button count. A new resource has to join
    // one of them, or the membership check in the loop fails for its entries.
    const std::set<std::string> twoButtons = {"dialog/yn", "dialog/name", "dialog/enq", "dialog/code"};
    const std::set<std::string> oneButton = {"dialog/y",    "dialog/rank", "dialog/logbo", "dialog/help",
                                             "dialog/tut1", "dialog/tut2", "dialog/set"};
    const std::set<std::string> explanations = {"もふもふかーど説明", "これくとも～ど説明", "ばーさすも～ど説明"};
    std::set<std::string> titles;
    // Pins the size of the table, so adding or removing an entry means changing this number as
    // well.
    ASSERT_EQ(Dialog_catalogue::all().size(), 31u);
    for (const Entry& e : Dialog_catalogue::all()) {
        SCOPED_TRACE(e.title);
        const std::string res = e.resource;
        EXPECT_TRUE(titles.insert(e.title).second) << "title twice";
        // Compares addresses, not contents: the lookup has to hand out the table's own entry. If
        // two entries shared a title, at least one of them would fail here too.
        EXPECT_EQ(Dialog_catalogue::find(e.title), &e);
        EXPECT_TRUE(twoButtons.count(res) || oneButton.count(res)) << res;
        ASSERT_NE(e.y, nullptr);
        EXPECT_STRNE(e.y, "");
        // A cancel caption only where there is a cancel button.
        EXPECT_EQ(e.n != nullptr, twoButtons.count(res) == 1) << res;
        // The expected height starts at 0 and is then overridden: the first tutorial window by its
        // resource and the three explanations by their title go to -100, the second tutorial
        // window to -360.
        float y = 0;
        if (res == "dialog/tut1" || explanations.count(e.title)) y = -100;
        if (res == "dialog/tut2") y = -360;
        EXPECT_EQ(e.pos.x, 0);
        EXPECT_EQ(e.pos.y, y);
        EXPECT_EQ(e.pos.z, -1);
        // Every message has its first text, either fixed here or worked out when it opens.
        EXPECT_TRUE(e.text[0] != nullptr || e.kind == Dialog_catalogue::Kind::RankUp ||
                    e.kind == Dialog_catalogue::Kind::Morning || e.kind == Dialog_catalogue::Kind::WelcomeBack);
    }
    // An unknown title and an empty one both give null, so a caller has to check the result before
    // using it.
    EXPECT_EQ(Dialog_catalogue::find("ないタイトル"), nullptr);
    EXPECT_EQ(Dialog_catalogue::find(""), nullptr);
}

// The texts where a wrong character is easiest to miss: full-width digits and signs, the ideographic
// space, the wave dash of "も～ど", line breaks.
TEST_F(DialogCatalogue, KeepsFullWidthSignsSpacesAndLineBreaks) {
    struct Case {
        const char* title;
        int slot;  // 0..4 text1..text5
        const char* text;
        int lines;
    };
    // The line count is given by hand beside the text, so a break missing from both the catalogue
    // and the expected copy still shows up. The three breaks of the opponent message, for example,
    // make 4 lines.
    const Case cases[] = {
        {"ログインボーナス", 0, "１日目　ようこそ！", 1},
        {"ログインボーナス", 4, "５日目　パーリナーイ", 1},
        {"ヘルプ", 3, "ばーさすも～ど説明", 1},
        {"終了確認", 0, "終了しますよ？\nいいですか？", 2},
        {"お相手選択", 0,
         "４人のプレイヤーからお好きな方を選んでください。\n１時間に一度自動で更新されます。\n手動で更新する場合、中央"
         "の丸い「探す」をタップしてください。\nLet's！もふもふ！！",
         4},
        {"予約特典", 0,
         "事前予約して頂き、誠にありがとうございます。\n期待通りでしたか？\n期待を裏切っていたとしたら、大変申し訳ござ"
         "いません。\nとりあえず全レアクラスを1体進呈致します。\n可愛い生き物達を存分に愛でて頂けると幸いです。",
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Entry* e = Dialog_catalogue::find(c.title);
        // These two checks abort the test on null, because the lines after them dereference the
        // entry and build a string from the slot.
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->text[c.slot], nullptr);
        EXPECT_EQ(std::string(e->text[c.slot]), c.text);
        EXPECT_EQ(lines(e->text[c.slot]), c.lines);
    }
    EXPECT_STREQ(Dialog_catalogue::find("ばーさすも～ど開放！")->y, "うん");
    EXPECT_STREQ(Dialog_catalogue::find("通信エラー")->n, "このまま続ける");
}

TEST_F(DialogCatalogue, ClassUpTextIsTheHighestRowTheValueIsAbove) {
    struct Case {
        int uclass;
        const char* cls;  // nullptr: no text
        int cap;
    };
    // The values sit around the row limits, which are exclusive: 10 still gives no text and 11
    // gives the first row, 20 stays in that row and 21 moves to the next. The pairs 100/101 and
    // 1000/1001 test the same edge further up.
    const Case cases[] = {
        {0, nullptr, 0},      {10, nullptr, 0},      {11, "みならい", 20},   {20, "みならい", 20},
        {21, "ベテラン", 30}, {51, "くろうと", 40},  {100, "くろうと", 40},  {101, "しはんだいり", 50},
        {201, "しはん", 60},  {501, "たつじん", 70}, {1000, "たつじん", 70}, {1001, "もふもふの極み", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uclass);
        auto t = Dialog_catalogue::rankUpText(c.uclass);
        if (!c.cls) {
            // Below the first row the result is empty, not an empty text, so it must be tested
            // before it is dereferenced.
            EXPECT_FALSE(t);
            continue;
        }
        ASSERT_TRUE(t);
        // A reverse search starting at position 0 can match only at the very beginning, so this is
        // a prefix test. The sentence with the new limit may stand anywhere in the text.
        EXPECT_EQ(t->rfind(std::string("クラスが「") + c.cls + "」に上がりました！\n", 0), 0u) << *t;
        EXPECT_NE(t->find("所持最大数が" + std::to_string(c.cap) + "に上がりました！"), std::string::npos) << *t;
    }
}

TEST_F(DialogCatalogue, GreetingDrawAlwaysChoosesAndTheLastChosenTextWins) {
    const auto& morning = Dialog_catalogue::morningTexts();
    const auto& back = Dialog_catalogue::welcomeBackTexts();
    ASSERT_EQ(morning.size(), 9u);
    ASSERT_EQ(back.size(), 5u);
    // Certain odds choose every text of a pass; the last one is kept.
    EXPECT_EQ(Dialog_catalogue::draw(morning, 1), morning.back());
    std::set<std::string> seenMorning, seenBack;
    // Three morning draws and one welcome-back draw per seed make 1200 and 400 draws, so that even
    // rarely kept texts turn up in the sets. Days 4 and 5 are left out because their morning text
    // is fixed.
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        eng::Random::seed(seed);
        for (int day : {1, 2, 3}) {
            std::string t = Dialog_catalogue::morningText(day);
            ASSERT_NE(std::find(morning.begin(), morning.end(), t), morning.end()) << "seed " << seed << ": " << t;
            seenMorning.insert(t);
        }
        std::string t = Dialog_catalogue::welcomeBackText();
        ASSERT_NE(std::find(back.begin(), back.end(), t), back.end()) << "seed " << seed << ": " << t;
        seenBack.insert(t);
    }
    // Every text of both lists can come up.
    EXPECT_EQ(seenMorning.size(), morning.size());
    EXPECT_EQ(seenBack.size(), back.size());
}

TEST_F(DialogCatalogue, LoginDaysFourAndFiveHaveTheirOwnMorningText) {
    // Fifty different seeds show that these two days do not depend on the random draw.
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        eng::Random::seed(seed);
        EXPECT_EQ(Dialog_catalogue::morningText(4),
                  "いつも遊んで頂きありがとうございます。\n感謝を込めて本日は広告無しでお楽しみください。");
        EXPECT_EQ(Dialog_catalogue::morningText(5),
                  "いつもたくさん遊んで頂きありがとうございます。\n感謝を込めて本日は更にお楽しみ頂ける様、いつもより多"
                  "めです。");
    }
}

TEST_F(DialogCatalogue, FillWritesTheNamedTextsAndLeavesTheOthers) {
    Main hub;
    // Marker values: a field that the fill does not name must still hold its marker afterwards.
    Main::text2 = "earlier 2";
    Main::text5 = "earlier 5";
    Main::n = "earlier n";
    Dialog_catalogue::fill(*Dialog_catalogue::find("もふもふ不可"), hub);
    EXPECT_EQ(
        Main::text1,
        "遊べる回数が0の生き物は選択できません。\n時間により取得出来る生き物が異なるので、別の時間にまた来てね！");
    EXPECT_EQ(Main::y, "あ、そっか");
    EXPECT_EQ(Main::text2, "earlier 2");
    EXPECT_EQ(Main::text5, "earlier 5");
    EXPECT_EQ(Main::n, "earlier n");

    // The survey's answers are the hub's own answer texts.
    hub.ans_str2 = "別の答え";
    Dialog_catalogue::fill(*Dialog_catalogue::find("アンケート"), hub);
    EXPECT_EQ(Main::text1, "アップデート時に実装して欲しい機能を選択して下さい。");
    EXPECT_EQ(Main::text2, "このままでいいよ");
    EXPECT_EQ(Main::text3, "別の答え");
    EXPECT_EQ(Main::text4, "アイテムとか欲しいな");
    EXPECT_EQ(Main::y, "これ");
    EXPECT_EQ(Main::n, "やめる");

    // The class-up text follows the saved class value.
    Main::uclass = 501;
    Dialog_catalogue::fill(*Dialog_catalogue::find("ランクアップ！"), hub);
    EXPECT_EQ(Main::text1, *Dialog_catalogue::rankUpText(501));
    EXPECT_EQ(Main::y, "はいよ");
    EXPECT_EQ(Main::n, "やめる");  // a one-button dialog leaves the cancel caption alone

    // Day 4 is used because its greeting is fixed; on day 1, 2 or 3 the second call below would
    // draw again and could return another text.
    Main::log = 4;
    Dialog_catalogue::fill(*Dialog_catalogue::find("おはようございます"), hub);
    EXPECT_EQ(Main::text1, Dialog_catalogue::morningText(4));
    EXPECT_EQ(Main::y, "おはよう！");
}

}  // namespace
