/*
 * Holds the fixed texts of the dialogs and turns one entry into the texts a window shows. find()
 * picks an entry by title and fill() copies its texts into Main, where dialog reads them while it
 * is on screen; fill() does not write Main::title, which the window also reads. Entries whose text
 * depends on the player's class, the login day or chance leave it null, and fill() works it out by
 * kind.
 */
#include "state/Dialog_catalogue.h"

#include "engine/Random.h"
#include "state/Main.h"

namespace {

using Kind = Dialog_catalogue::Kind;

// The titles are keys as well as headings: dialog and dialog_button compare Main::title with the
// same strings, so a title changed here, such as ランキング or お名前変更, must change there too or the
// window loses its special handling. The vector is built during static initialisation, so code
// that runs before main in another source file cannot count on it being filled.
const std::vector<Dialog_catalogue::Entry> kEntries = {
    {"終了確認",
     "dialog/yn",
     {0, 0, -1},
     {"終了しますよ？\nいいですか？", nullptr, nullptr, nullptr, nullptr},
     "いいよ",
     "まって",
     Kind::Plain},
    {"更新",
     "dialog/yn",
     {0, 0, -1},
     {"新しいバージョンを検出しました。\nこのままだと正常に動作しない機能があるかもしれません。\n更新するの？", nullptr,
      nullptr, nullptr, nullptr},
     "更新する",
     "まだいい",
     Kind::Plain},
    {"通信エラー",
     "dialog/yn",
     {0, 0, -1},
     {"通信に失敗しました。\nごめんね。\nぶっちゃけどんな不具合があるか不明なのです。\n暫く待つか再起動するか更新情報を"
      "確認して下さい。",
      nullptr, nullptr, nullptr, nullptr},
     "更新する",
     "このまま続ける",
     Kind::Plain},
    {"お名前変更",
     "dialog/name",
     {0, 0, -1},
     {"お名前を教えてください", nullptr, nullptr, nullptr, nullptr},
     "コレで決まり",
     "やっぱ止める",
     Kind::Plain},
    {"予約特典",
     "dialog/yn",
     {0, 0, -1},
     {"事前予約して頂き、誠にありがとうございます。\n期待通りでしたか？\n期待を裏切っていたとしたら、大変申し訳ございま"
      "せん。\nとりあえず全レアクラスを1体進呈致します。\n可愛い生き物達を存分に愛でて頂けると幸いです。",
      nullptr, nullptr, nullptr, nullptr},
     "楽しいよ！",
     "期待通りだよ！",
     Kind::Plain},
    {"ランキング", "dialog/rank", {0, 0, -1}, {"これくと", "ばーさす", nullptr, nullptr, nullptr}, "はいよ", nullptr, Kind::Plain},
    {"ランクアップ！", "dialog/y", {0, 0, -1}, {nullptr, nullptr, nullptr, nullptr, nullptr}, "はいよ", nullptr, Kind::RankUp},
    {"もふもふ不可",
     "dialog/y",
     {0, 0, -1},
     {"遊べる回数が0の生き物は選択できません。\n時間により取得出来る生き物が異なるので、別の時間にまた来てね！",
      nullptr, nullptr, nullptr, nullptr},
     "あ、そっか",
     nullptr,
     Kind::Plain},
    {"ログインボーナス",
     "dialog/logbo",
     {0, 0, -1},
     {"１日目　ようこそ！", "２日目　ありがとう", "３日目　遊んでくれて嬉しいの", "４日目　広告無し",
      "５日目　パーリナーイ"},
     "はいよ",
     nullptr,
     Kind::Plain},
    {"アンケート",
     "dialog/enq",
     {0, 0, -1},
     {"アップデート時に実装して欲しい機能を選択して下さい。", nullptr, nullptr, nullptr, nullptr},
     "これ",
     "やめる",
     Kind::Survey},
    {"ヘルプ",
     "dialog/help",
     {0, 0, -1},
     {"分かり難くてごめんあそばせ。\n何が知りたいですか？", "もふもふかーど説明", "これくとも～ど説明",
      "ばーさすも～ど説明", nullptr},
     "いいです",
     nullptr,
     Kind::Plain},
    // The sound levels (the first settings there are to give).
    {"設定",
     "dialog/set",
     {0, 0, -1},
     {"おとの大きさを変えられます。\nほかの項目は今暫くお待ちください。", nullptr, nullptr, nullptr, nullptr},
     "はい",
     nullptr,
     Kind::Plain},
    {"コード入力",
     "dialog/code",
     {0, 0, -1},
     {"どこかしらで手に入れたコードがあれば入力して下さい。", nullptr, nullptr, nullptr, nullptr},
     "確かコレ",
     "やっぱ止める",
     Kind::Plain},
    {"ようこそ！",
     "dialog/tut1",
     {0, -100, -1},
     {"ダウンロード頂き、誠にありがとうございます。\n本アプリはもふもふした物をもふもふしてもふもふした生き物をもふもふ"
      "するゲームです。\nまずはにゃんこをもふもふした物から探し出してください。\nあ、ついでに気になる広告をタップして頂"
      "けると喜びます。私が。",
      nullptr, nullptr, nullptr, nullptr},
     "そうだね",
     nullptr,
     Kind::Plain},
    {"もふもふかーど説明①",
     "dialog/tut2",
     {0, -360, -1},
     {"かーど左上の大きな数字は遊べる回数ですよ。", nullptr, nullptr, nullptr, nullptr},
     "ほう",
     nullptr,
     Kind::Plain},
    {"もふもふタップ",
     "dialog/tut1",
     {0, -100, -1},
     {"部屋にもふもふが敷き詰められました。\nもふもふをタップしてください。\nピンク色のもふもふエフェクトが出ればその近"
      "くに可愛い生き物がいるかも…？",
      nullptr, nullptr, nullptr, nullptr},
     "はいはい",
     nullptr,
     Kind::Plain},
    {"コモンクラス開放！",
     "dialog/tut1",
     {0, -100, -1},
     {"コモンクラス５種を開放します。\n遊べる回数が0の生き物は選択できません。\n時間により取得出来る生き物が異なるので"
      "欲しい生き物がいたら別の時間にまた来てね！",
      nullptr, nullptr, nullptr, nullptr},
     "なるほど",
     nullptr,
     Kind::Plain},
    {"もふもふかーど説明②",
     "dialog/tut2",
     {0, -360, -1},
     {"かーど左下の小さな数字は所持数です。\nたくさん遊ぶと持てる数が増えます。\n我慢せずにたくさん遊んでね！", nullptr,
      nullptr, nullptr, nullptr},
     "わかった",
     nullptr,
     Kind::Plain},
    {"もふもふかーど説明③",
     "dialog/tut2",
     {0, -360, -1},
     {"かーど右上の数字はその生き物のポイントです。\n毎週のランキングや「ばーさすも～ど」の勝敗に関わりますよ。",
      nullptr, nullptr, nullptr, nullptr},
     "りょ",
     nullptr,
     Kind::Plain},
    {"アンコモンクラス開放！",
     "dialog/tut1",
     {0, -100, -1},
     {"アンコモンクラス５種を開放します。\nレアリティが増えると１度に獲得できる生き物の数やタップ出来る回数が減る鬼畜仕"
      "様です。",
      nullptr, nullptr, nullptr, nullptr},
     "は？",
     nullptr,
     Kind::Plain},
    {"レアクラス開放！",
     "dialog/tut1",
     {0, -100, -1},
     {"レアクラス５種を開放します。\n生き物の形を想像してより少ないタップでクリアするとボーナスポイントが付きますよ。",
      nullptr, nullptr, nullptr, nullptr},
     "パネェ",
     nullptr,
     Kind::Plain},
    {"ばーさすも～ど開放！",
     "dialog/tut1",
     {0, -100, -1},
     {"「ばーさすも～ど」を解放します。\n下の赤いモード変更から「ばーさすも～ど」に移動してください。\nついでにスーパー"
      "レアクラスも開放しておきますね。",
      nullptr, nullptr, nullptr, nullptr},
     "うん",
     nullptr,
     Kind::Plain},
    {"生き物選択",
     "dialog/tut1",
     {0, -100, -1},
     {"先程までの「これくとも～ど」で集めた生き物を使い、他のプレイヤー様と壮絶なバトルを繰り広げます。\n上の「タップし"
      "てください」をタップし、所持している生き物から５匹選抜してあげてください。",
      nullptr, nullptr, nullptr, nullptr},
     "ほほう",
     nullptr,
     Kind::Plain},
    {"お相手選択",
     "dialog/tut1",
     {0, -100, -1},
     {"４人のプレイヤーからお好きな方を選んでください。\n１時間に一度自動で更新されます。\n手動で更新する場合、中央の丸"
      "い「探す」をタップしてください。\nLet's！もふもふ！！",
      nullptr, nullptr, nullptr, nullptr},
     "お、おう",
     nullptr,
     Kind::Plain},
    {"生き物配置",
     "dialog/tut1",
     {0, -100, -1},
     {"上のもふもふした生き物達をお好きな場所に隠してください。\n重ねてはダメですよ。", nullptr, nullptr, nullptr, nullptr},
     "へー",
     nullptr,
     Kind::Plain},
    {"お暇なら評価お願いします。",
     "dialog/tut1",
     {0, -100, -1},
     {"本アプリはプレイヤー様に良い意味で媚びております。\n愛のあるご意見、辛辣なご指摘など頂ければ柔軟に対応させて頂き"
      "ます。\n１週間のランキング等もご用意させて頂いておりますので、どうぞ飽きるまでのお時間、お楽しみ頂ければ幸いです"
      "。",
      nullptr, nullptr, nullptr, nullptr},
     "はいよ",
     nullptr,
     Kind::Plain},
    {"もふもふかーど説明",
     "dialog/y",
     {0, -100, -1},
     {"かーど左上の大きな数字は遊べる回数。\n左下の小さな数字は所持数。\n右上の数字はその生き物のポイントです。",
      nullptr, nullptr, nullptr, nullptr},
     "りょ",
     nullptr,
     Kind::Plain},
    {"これくとも～ど説明",
     "dialog/y",
     {0, -100, -1},
     {"もふもふの中にもふもふな生き物が隠れているので探してください。\nタップ数は限られているので、生き物の形を想像しな"
      "がらタップすると、なんとなく予想出来ますよ。",
      nullptr, nullptr, nullptr, nullptr},
     "りょりょ",
     nullptr,
     Kind::Plain},
    {"ばーさすも～ど説明",
     "dialog/y",
     {0, -100, -1},
     {"「これくとも～ど」で集めた生き物を使い、他のプレイヤー様と壮絶なバトルを繰り広げます。\n他のプレイヤー様と交互に"
      "タップし合い、残ったポイントの多い方が勝利する単純明快かつ臨場感溢れるバトルです。\nお楽しみください。",
      nullptr, nullptr, nullptr, nullptr},
     "りょりょりょ",
     nullptr,
     Kind::Plain},
    {"おはようございます",
     "dialog/y",
     {0, 0, -1},
     {nullptr, nullptr, nullptr, nullptr, nullptr},
     "おはよう！",
     nullptr,
     Kind::Morning},
    {"おつかれさまです",
     "dialog/y",
     {0, 0, -1},
     {nullptr, nullptr, nullptr, nullptr, nullptr},
     "はいはい",
     nullptr,
     Kind::WelcomeBack},
};

// One class-up message, used for a class value greater than above, not equal to it.
struct RankRow {
    int above;
    const char* text;
};

// Rising order is needed, since rankUpText keeps the last row that matches; with 10 put after 500,
// a value of 600 would get the lowest class's message.
const RankRow kRankUp[] = {
    {10,
     "クラスが「みならい」に上がりました！\n所持最大数が20に上がりました！\n上を目指してどんどん集めてくださいね！"},
    {20,
     "クラスが「ベテラン」に上がりました！\n所持最大数が30に上がりました！\nＳＮＳ等で宣伝とかして頂いても宜しいですよ"
     "！"},
    {50,
     "クラスが「くろうと」に上がりました！\n所持最大数が40に上がりました！\nかなり上達しましたね！その調子でどんどん遊"
     "んでくださいね！"},
    {100,
     "クラスが「しはんだいり」に上がりました！\n所持最大数が50に上がりました！\n評価頂けるなら星の数はマシマシでお願い"
     "します。"},
    {200,
     "クラスが「しはん」に上がりました！\n所持最大数が60に上がりました！\nご立派でございます！\nしかしもふもふの極みは"
     "まだまだ先…"},
    {500,
     "クラスが「たつじん」に上がりました！\n所持最大数が70に上がりました！\nもう自由自在ですか？\n評価見直すならついで"
     "に星を1つ多くして頂けますか？"},
    {1000,
     "クラスが「もふもふの極み」に上がりました！\n所持最大数が80に上がりました！\n遂に辿り着いた頂点です。景色は如何で"
     "すか？"},
};

// Day 4 promises no adverts; dialog keeps to it by not turning the banner back on when a window
// closes with log at 4.
constexpr const char* kDay4 = "いつも遊んで頂きありがとうございます。\n感謝を込めて本日は広告無しでお楽しみください。";
constexpr const char* kDay5 =
    "いつもたくさん遊んで頂きありがとうございます。\n感謝を込めて本日は更にお楽しみ頂ける様、いつもより多めです。";

// Null means leave the field as it is, which differs from an empty string, since that would be
// written.
void put(std::optional<std::string>& field, const char* value) {
    if (value) field = value;
}

}  // namespace

const std::vector<Dialog_catalogue::Entry>& Dialog_catalogue::all() { return kEntries; }

// Compares whole strings, so もふもふかーど説明 does not find the numbered もふもふかーど説明①. The pointer leads
// into the constant list and stays good for the rest of the run; an unknown title gives null,
// which the caller must check.
const Dialog_catalogue::Entry* Dialog_catalogue::find(const std::string& title) {
    for (const Entry& e : kEntries)
        if (title == e.title) return &e;
    return nullptr;
}

const std::vector<const char*>& Dialog_catalogue::morningTexts() {
    // Built on the first call and kept, so the reference handed out stays valid.
    static const std::vector<const char*> texts = {
        "本日も張り切って参りましょう！",
        "本日も楽しんで参りましょう！",
        "絶好のもふもふ日和ですね！",
        "今日はどんなご予定で！？",
        "今日もしっかりもふもふしますか！",
        "今日もしっかりもふもふした生き物を集めますか！",
        "今日もしっかりポイント稼ぎますか！",
        "可愛い生き物は見ているだけで癒されますよね。",
        "「これくとも～ど」と「ばーさすも～ど」\nどちらがお好みですか？",
    };
    return texts;
}

const std::vector<const char*>& Dialog_catalogue::welcomeBackTexts() {
    static const std::vector<const char*> texts = {
        "名前欄をタップする事で名前を変更できますよ。",
        "今週のポイント欄をタップする事でランキングがリアルタイムで確認できますよ。",
        "ログインボーナスで広告が無くなったり、たくさん生き物を取得出来ますよ。",
        "「これくとも～ど」では生き物の形を想像すると的中率があがる！\n…はずですよ！",
        "ランキングは月曜日00:00から日曜日23:59までの集計です。",
    };
    return texts;
}

// Later texts have the edge, because each hit replaces the one before it. With the five
// welcome-back texts and odds of 10, the last is drawn about 24 times in 100 and the first about
// 16.
std::string Dialog_catalogue::draw(const std::vector<const char*>& texts, int odds) {
    // An empty list would never give a choice, and the loop below would not end.
    if (texts.empty()) return {};
    // Below 1 there would be no number to draw from; at 1 each text hits and the last one wins.
    if (odds < 1) odds = 1;
    const char* chosen = nullptr;
    // A pass often chooses nothing: with nine texts and odds of 20 the chance is 0.95 to the ninth
    // power, about 63 in 100, hence the repeat.
    while (!chosen) {
        for (const char* t : texts)
            if (eng::Random::range(0, odds) == 0) chosen = t;
    }
    return chosen;
}

// A value of 10 gives no text, 11 gives the first row, and 60 passes 10, 20 and 50 and so ends
// with the row for 50.
std::optional<std::string> Dialog_catalogue::rankUpText(int uclass) {
    std::optional<std::string> text;
    for (const RankRow& row : kRankUp)
        if (uclass > row.above) text = row.text;
    return text;
}

// A log other than 4 or 5 takes the drawn text, so even a value outside 1 to 5 yields a greeting.
std::string Dialog_catalogue::morningText(int log) {
    if (log == 4) return kDay4;
    if (log == 5) return kDay5;
    return draw(morningTexts(), 20);
}

std::string Dialog_catalogue::welcomeBackText() { return draw(welcomeBackTexts(), 10); }

// Fixed texts go first and the kind's own after them, so a worked-out text wins over the entry's.
// Nothing is emptied here: a null text keeps the value already in Main.
void Dialog_catalogue::fill(const Entry& e, const Main& hub) {
    put(Main::text1, e.text[0]);
    put(Main::text2, e.text[1]);
    put(Main::text3, e.text[2]);
    put(Main::text4, e.text[3]);
    put(Main::text5, e.text[4]);
    put(Main::y, e.y);
    put(Main::n, e.n);
    switch (e.kind) {
    case Kind::Plain: break;
    case Kind::RankUp:
        // Without a row for the class value, text1 stays as it was, since this entry has no fixed
        // text.
        if (auto t = rankUpText(Main::uclass)) Main::text1 = *t;
        break;
    case Kind::Morning: Main::text1 = morningText(Main::log); break;
    case Kind::WelcomeBack: Main::text1 = welcomeBackText(); break;
    case Kind::Survey:
        // The question in text1 comes from the entry; the three answers are read through the hub
        // passed in and assigned as they stand, without put's null test.
        Main::text2 = hub.ans_str1;
        Main::text3 = hub.ans_str2;
        Main::text4 = hub.ans_str3;
        break;
    }
}
