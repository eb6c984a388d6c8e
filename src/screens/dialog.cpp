/*
 * Runs one window from its creation to its removal by the shared state sta. The window grows from
 * nothing to full size, filling its labels from Main's texts on the way; once open it refreshes
 * the last two texts and, for the ranking, the whole table. When a button sets kClosing it shrinks
 * by the same steps, empties the request texts, sets sta back to kNone and destroys its object.
 */
#include "screens/dialog.h"

#include <algorithm>
#include <string>

#include "ads/BASE.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Object.h"
#include "engine/SceneKit.h"
#include "engine/TextInput.h"
#include "engine/TextLayout.h"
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

}  // namespace

void dialog::show(const Slot& s, const std::string& text) {
    if (!s.o || !s.o->label) return;
    const eng::TextLayout::Fit& f = eng::TextLayout::fit(text, s.w, s.h, s.size);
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
        // Only today's line keeps its colour: with log at 3, text1, text2, text4 and text5 turn
        // grey.
        for (int d = 1; d <= 5; ++d)
            if (days[d - 1]->o && days[d - 1]->o->label && d != Main::log) days[d - 1]->o->label->color = kGrey;
    }
}

bool dialog::artReady() { return eng::Assets::readyFor(eng::SceneKit::picturesUnder(object())); }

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
    // A tut2 window stands at half height, so its height grows by 5 while its width grows by 10,
    // and both arrive on the tenth step, at 50 and 100.
    const int stepY = half() ? 5 : 10;
    const int fullY = half() ? 50 : 100;
    switch (sta) {
    case kNone:
    case kOpening:
        // Shut, the window waits for its art (painted by a window's workers) rather than opening on a
        // picture that is not there, which would hold the whole screen still until it is.
        if (ScaleX() == 0 && !artReady()) break;
        // Full width was reached on the step before; this one pins both sizes and changes sta, so
        // opening takes ten growing steps and an eleventh.
        if (ScaleX() >= 100) {
            zoomX_ = 100;
            zoomY_ = fullY;
            apply();
            sta = kOpen;
            // Cleared at opening and not at closing, so a title a button asks for, such as the
            // help menu's, outlives this window.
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
        // Closing starts from the zoom at hand: a window shut at 40 shrinks for four steps and
        // goes on the fifth.
        if (ScaleX() <= 0) {
            // Dialog_catalogue::fill skips a field its entry has no text for, so a caption left
            // here would show in the next window.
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
    default: break;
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

    // Blanked on every frame so that no row of the former mode stays; what still holds is written
    // again below.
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
        // count runs from 0 to 90: 1 to 10 give no dot, 11 to 20 one, and 81 to 90 eight, then it
        // starts over.
        ++count;
        if (count >= 91) count = 0;
        int dots = count == 0 ? 0 : (count - 1) / 10;
        status = "取得中" + std::string(static_cast<std::size_t>(dots), '.');
    }
    show(name4, status);

    // Index 4 holds last week's figures, apart from rows 1 to 3; -1 points there means no history,
    // and a rank of 0, as after a tab press, leaves the line blank.
    if (Main::rank_p[4] == -1) {
        show(text4, "履歴なっしんぐ");
    } else if (Main::rank[4] != 0) {
        show(text3, "先週");
        show(text4, std::to_string(Main::rank[4]) + "位");
        show(text5, std::to_string(Main::rank_p[4]) + " P");
    }
}
