/*
 * Builds the game's pop-up windows in code and registers them under "dialog/..." keys. registerAll
 * stores one builder function per key, and that function receives the root object of a new window.
 * It wraps the root in a Builder, which adds the dialog component, then hangs pictures, labels and
 * buttons under the root and stores the labels' slots in the dialog's fields. Labels start empty
 * except for a few fixed captions, so the window shows its texts once something fills those slots.
 * An object gets its position and behaviour components first and finishMake last.
 */
#include "scenes/DialogWindows.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/SceneKit.h"
#include "engine/TextInput.h"
#include "engine/Toggle.h"
#include "scenes/Palette.h"
#include "screens/DialogArt.h"
#include "screens/DialogSound.h"
#include "screens/answer.h"
#include "screens/code.h"
#include "screens/dialog.h"
#include "screens/dialog_button.h"
#include "screens/dialog_help.h"
#include "screens/dialog_mode.h"
#include "screens/dialog_name.h"
#include "screens/volume_button.h"
#include "state/Main.h"

namespace {
using eng::Color;
using eng::Engine;
using eng::Object;
using eng::SceneKit;

using palette::kInk;
using palette::kWhite;
// Outlines the white titles; the rank columns and volume meters use it as the fill instead.
const Color kRibbonInk = Color::rgba(226, 96, 128);

// Drawing orders: over the menu and its start mask, under the doors.
constexpr int kPanel = 850, kBand = 852, kIcon = 853, kMark = 854, kText = 856;

// Builds one window. Positions are in the window's units at full size; a window shown at half height
// ("dialog/tut2") doubles its children's y so that nothing inside it is drawn squashed.
struct Builder {
    Object& root;
    dialog* d;
    float sy = 1;

    // The dialog component is added before any child exists, so the window functions can fill its
    // slots through d as they go.
    Builder(Object& o, bool half) : root(o), d(o.add<dialog>()), sy(half ? 2.0f : 1.0f) {}

    // Sets position and scale together, and z always to 0. With sy = 2 a child at y 150 goes to
    // 300 and is stretched to twice its height; the window's half height brings both back, to 150
    // and undistorted.
    Object* place(Object* c, float x, float y) {
        c->pos = {x, y * sy, 0};
        c->scale = {1, sy};
        return c;
    }
    // Comes last for an object: a component that belongs to it is added before this call, as
    // button() does with T.
    Object* done(Object* c) {
        Engine::finishMake(c);
        return c;
    }
    Object* pic(const std::string& name, float x, float y, const std::string& picture, float w, float h, int order) {
        return done(place(SceneKit::picture(name, &root, {}, picture, {w, h}, order), x, y));
    }
    // A text label with the box its text must fit.
    dialog::Slot text(const std::string& name, float x, float y, float w, float h, float size, Color c = kInk,
                      float outline = 0, Color outlineColor = kWhite) {
        // The position passed to SceneKit is empty because place() sets it, with sy applied.
        Object* o = place(SceneKit::text(name, &root, {}, "", size, c, kText, outline, outlineColor), x, y);
        done(o);
        return dialog::Slot{o, w, h, size, false, x};
    }
    // A message of several lines: lined up on the left, centred as a block.
    dialog::Slot block(const std::string& name, float x, float y, float w, float h, float size) {
        dialog::Slot s = text(name, x, y, w, h, size);
        s.block = true;
        return s;
    }
    // A picture that is also a label and takes touches (buttons, help items, tabs).
    template <class T>
    dialog::Slot button(const std::string& name, float x, float y, const std::string& picture, float w, float h,
                        float size, Color c, float outline, Color outlineColor) {
        // Label and picture are one object, so the caption moves with its button; kText over kBand
        // keeps the caption in front. The touch area and the text box are both smaller than the
        // picture: a 400 x 136 button takes touches on 384 x 126 and fits its text into 340 x 106.
        Object* o = SceneKit::text(name, &root, {}, "", size, c, kText, outline, outlineColor);
        o->sprite.emplace();
        o->sprite->picture = picture;
        o->sprite->size = {w, h};
        o->sprite->order = kBand;
        o->touch.emplace();
        o->touch->size = {w - 16, h - 10};
        place(o, x, y);
        o->add<T>();
        done(o);
        return dialog::Slot{o, w - 60, h - 30, size, false, x};
    }

    // The panel takes every touch that lands on it (and does nothing with it), so nothing behind an
    // open window can be touched through it.
    void panel(const std::string& picture, float w, float h) {
        Object* p = pic("panel", 0, 0, picture, w, h, kPanel);
        p->touch.emplace();
        p->touch->size = {w, h};
    }
    void title(float y, float size = 46) {
        // The box is 1.3 times the type size high, 59.8 units at the default 46, which leaves room
        // for one line.
        d->title = text("Title", 0, y, 820, size * 1.3f, size, kWhite, 5, kRibbonInk);
    }
    // The confirm and cancel buttons; the cancel one only in two-button windows.
    void buttons(float y, bool two) {
        Color outline = Color::rgba(214, 92, 122);
        // Two buttons 400 wide at -215 and 215 leave a gap of 30 between them. A one-button window
        // leaves d->n unfilled, so code using that slot has to allow for it.
        if (two) {
            d->y = button<dialog_button>("button_y", -215, y, "dlg/btn_y", 400, 136, 40, kWhite, 4, outline);
            d->n = button<dialog_button>("button_n", 215, y, "dlg/btn_n", 400, 136, 40, kWhite, 4,
                                         Color::rgba(120, 140, 170));
        } else {
            d->y = button<dialog_button>("button_y", 0, y, "dlg/btn_y", 440, 136, 40, kWhite, 4, outline);
        }
    }
};

void message(Object& o, bool two) {
    Builder b(o, false);
    b.panel("dlg/panel_msg", 960, 820);
    b.title(338);
    // The text box runs from 270 down to -170, between the title and the buttons, whose top edge
    // is at -222.
    b.d->text1 = b.block("Text1", 0, 50, 860, 440, 40);
    b.buttons(-290, two);
}

void tutorial1(Object& o) {
    Builder b(o, false);
    b.panel("dlg/panel_tut1", 980, 900);
    // The guide overhangs the panel: its top edge is at 515 while the panel ends at 450.
    b.pic("guide", -400, 430, "dlg/guide", 170, 170, kIcon);
    b.title(378);
    b.d->text1 = b.block("Text1", 0, 60, 880, 500, 40);
    b.buttons(-330, false);
}

void tutorial2(Object& o) {
    // Coordinates below are written as they appear on screen; the true passed here makes place()
    // double them, so they must not be doubled by hand.
    Builder b(o, true);
    b.panel("dlg/panel_tut2", 980, 360);
    b.pic("guide", -420, 150, "dlg/guide", 120, 120, kIcon);
    // Not title(), whose 820-wide box would run under the guide: this one starts at -320, right of
    // the guide's edge at -360. The colours are swapped too, ribbon ink outlined in white.
    b.d->title = b.text("Title", 0, 138, 640, 44, 34, kRibbonInk, 4, kWhite);
    b.d->text1 = b.block("Text1", 0, 32, 900, 150, 34);
    Color outline = Color::rgba(214, 92, 122);
    b.d->y = b.button<dialog_button>("button_y", 0, -112, "dlg/btn_y", 300, 100, 34, kWhite, 4, outline);
}

// The name and code windows: a message over an input field.
void entry(Object& o, bool withCode) {
    Builder b(o, false);
    b.panel("dlg/panel_name", 960, 820);
    b.title(338);
    b.d->text1 = b.block("Text1", 0, 200, 860, 110, 40);
    b.pic("field", 0, 50, "dlg/field", 780, 116, kBand);
    // Placed directly at z -0.5, nearer than the panel and the field picture at 0; place() would
    // reset z to 0. Skipping it is possible because this window is built at full height, with sy =
    // 1.
    Object* in = Engine::make("input", &o, {0, 50, -0.5f});
    in->label.emplace();
    in->label->size = 48;
    in->label->color = kInk;
    in->label->order = kText;
    in->touch.emplace();
    in->touch->size = {780, 116};
    auto* t = in->add<eng::TextInput>();
    t->maxChars = 16;  // a name always fits the labels that show it
    t->placeholder = "ここをタップして入力";
    // dialog_name gets its pointer to the field before finishMake runs on the object. The code
    // window has no such component, but its dialog receives the field below all the same.
    if (withCode) in->add<dialog_name>()->input = t;
    Engine::finishMake(in);
    b.d->inputFieldComponent = t;
    // The caption is fixed, so the returned slot serves just to reach the label and is not kept in
    // the dialog.
    if (withCode)
        b.button<code>("code", 0, -95, "dlg/small", 440, 88, 30, kInk, 0, kWhite).o->label->text = "コードをお持ちの方";
    b.buttons(-290, true);
}

void rankWindow(Object& o) {
    Builder b(o, false);
    b.panel("dlg/panel_rank", 960, 1140);
    b.title(498);
    // The two tabs are buttons and text slots at once, so the dialog can caption them like plain
    // labels.
    b.d->text1 = b.button<dialog_mode>("Text1", -190, 380, "dlg/tab", 360, 104, 40, kInk, 0, kWhite);
    b.d->text2 = b.button<dialog_mode>("Text2", 190, 380, "dlg/tab", 360, 104, 40, kInk, 0, kWhite);
    // Pointers to the dialog's separate fields let one loop fill them by row.
    dialog::Slot* ranks[] = {&b.d->rank1, &b.d->rank2, &b.d->rank3};
    dialog::Slot* names[] = {&b.d->name1, &b.d->name2, &b.d->name3};
    dialog::Slot* scores[] = {&b.d->score1, &b.d->score2, &b.d->score3};
    for (int k = 0; k < 3; ++k) {
        // Rows at 240, 120 and 0; being 100 high, they stand 20 apart.
        float y = 240 - 120.0f * k;
        b.pic("row" + std::to_string(k + 1), 0, y, "dlg/row", 860, 100, kBand);
        *ranks[k] = b.text("rank" + std::to_string(k + 1), -330, y, 150, 50, 40, kRibbonInk);
        *names[k] = b.text("name" + std::to_string(k + 1), -20, y, 420, 50, 38);
        *scores[k] = b.text("score" + std::to_string(k + 1), 310, y, 200, 50, 38);
    }
    // Centred on the second row and 840 wide, this label lies across the names and scores in the
    // same drawing order, so text here and in the rows at once would overlap.
    b.d->name4 = b.text("name4", 0, 120, 840, 200, 38);
    // A fourth row with the same three columns, set 150 below the third instead of 120 to stand
    // apart from the list.
    b.pic("row_last", 0, -150, "dlg/row", 860, 100, kBand);
    b.d->text3 = b.text("Text3", -330, -150, 150, 50, 36, kRibbonInk);
    b.d->text4 = b.text("Text4", -20, -150, 420, 50, 38);
    b.d->text5 = b.text("Text5", 310, -150, 200, 50, 38);
    b.buttons(-430, false);
}

void loginWindow(Object& o) {
    Builder b(o, false);
    b.panel("dlg/panel_logbo", 960, 1160);
    b.title(508);
    dialog::Slot* days[] = {&b.d->text1, &b.d->text2, &b.d->text3, &b.d->text4, &b.d->text5};
    // Read once while the window is built, so a later change of Main::log does not move the
    // highlight. With a value outside 1 to 5 all the rows are dimmed.
    const int today = Main::log;
    for (int k = 1; k <= 5; ++k) {
        float y = 370 - 140.0f * (k - 1);
        Object* band = b.pic("day_row" + std::to_string(k), 0, y, "dlg/row_day", 860, 116, kBand);
        Object* icon = b.pic("day" + std::to_string(k), -360, y, "dlg/day" + std::to_string(k), 96, 96, kIcon);
        if (k != today) {
            // Only today's badge in full colour.
            icon->sprite->color = Color{1, 1, 1, 0.45f};
            band->sprite->color = Color{0.92f, 0.92f, 0.92f, 1};
        }
        *days[k - 1] = b.text("Text" + std::to_string(k), 40, y, 640, 60, 40);
    }
    b.buttons(-440, false);
}

void surveyWindow(Object& o) {
    Builder b(o, false);
    b.panel("dlg/panel_enq", 960, 1040);
    b.title(448);
    b.d->text1 = b.block("Text1", 0, 300, 860, 120, 38);
    dialog::Slot* texts[] = {&b.d->text2, &b.d->text3, &b.d->text4};
    // Row k fills slot k + 1, as text1 holds the question: answer1 goes with Text2.
    for (int k = 1; k <= 3; ++k) {
        float y = 150 - 140.0f * (k - 1);
        Object* t = Engine::make("answer" + std::to_string(k), &o, {});
        t->sprite.emplace();
        t->sprite->picture = "dlg/row_day";
        t->sprite->size = {860, 116};
        t->sprite->order = kBand;
        t->touch.emplace();
        t->touch->size = {840, 110};
        b.place(t, 0, y);
        auto* tg = t->add<eng::Toggle>();
        // The shared group makes the three answers exclusive: turning one on turns the others off.
        tg->group = "enq";
        auto* a = t->add<answer>();
        // answer needs the toggle of its own row, so the toggle is added first and handed over
        // before finishMake.
        a->toggle = tg;
        SceneKit::picture("box", t, {-350, 0, 0}, "dlg/box", {84, 84}, kIcon);
        Object* mark = SceneKit::picture("check", t, {-346, 4, 0}, "dlg/check", {84, 84}, kMark);
        // Hidden to match Toggle::on, which starts false.
        mark->sprite->visible = false;
        // The box and the check mark hang under the row, not the window, and are finished here
        // before the row itself.
        for (Object* c : t->children()) Engine::finishMake(c);
        Engine::finishMake(t);
        *texts[k - 1] = b.text("Text" + std::to_string(k + 1), 40, y, 640, 60, 40);
    }
    b.buttons(-380, true);
}

// The items are buttons at 140, 0 and -140 whose captions come through the slots text2 to text4.
void helpWindow(Object& o) {
    Builder b(o, false);
    b.panel("dlg/panel_help", 960, 1040);
    b.title(448);
    b.d->text1 = b.block("Text1", 0, 300, 860, 120, 38);
    dialog::Slot* items[] = {&b.d->text2, &b.d->text3, &b.d->text4};
    for (int k = 1; k <= 3; ++k)
        *items[k - 1] = b.button<dialog_help>("Text" + std::to_string(k + 1), 0, 140 - 140.0f * (k - 1), "dlg/item",
                                              800, 116, 40, kInk, 0, kWhite);
    b.buttons(-380, false);
}

}  // namespace

// The settings: the music's and the effects' levels, each a row with a step down, its dots and a step up.
void settingsWindow(Object& o) {
    Builder b(o, false);
    b.panel("dlg/panel_msg", 960, 820);
    b.title(338);
    b.d->text1 = b.block("Text1", 0, 205, 860, 110, 36);
    const struct {
        const char* key;
        const char* caption;
        float y;
    } rows[] = {{"bgm", "おんがく", 60}, {"se", "こうかおん", -100}};
    for (const auto& r : rows) {
        const std::string k = r.key;
        b.text("vol_cap_" + k, -300, r.y, 260, 60, 40);
        // Looked up by name, so the key has to stay in it: the board's result panel already has a
        // "vol_cap".
        Engine::find("vol_cap_" + k)->label->text = r.caption;
        // Assembled by hand because text() would finish the label before volume_button could be
        // added. At x 110 the meter is midway between the steps at -80 and 300.
        Object* meter = SceneKit::text("vol_" + k, &o, {}, "", 40, kRibbonInk, kText, 0, kWhite);
        b.place(meter, 110, r.y);
        meter->add<volume_button>();
        b.done(meter);
        // Meter and steps carry the same component with no settings passed, so the names
        // "vol_bgm", "vol_bgm_down" and "vol_bgm_up" are part of what sets them apart; keep their
        // pattern.
        b.button<volume_button>("vol_" + k + "_down", -80, r.y, "dlg/small", 110, 100, 48, kInk, 0, kWhite)
            .o->label->text = "－";
        b.button<volume_button>("vol_" + k + "_up", 300, r.y, "dlg/small", 110, 100, 48, kInk, 0, kWhite).o->label->text =
            "＋";
    }
    b.buttons(-290, false);
}

void DialogWindows::registerAll() {
    DialogArt::registerAll();
    DialogSound::registerAll();
    // The lambdas fix the flag that a resource builder, which takes just the object, has no
    // parameter for.
    Engine::addResource("dialog/yn", [](Object& o) { message(o, true); });
    Engine::addResource("dialog/y", [](Object& o) { message(o, false); });
    Engine::addResource("dialog/name", [](Object& o) { entry(o, true); });
    Engine::addResource("dialog/code", [](Object& o) { entry(o, false); });
    Engine::addResource("dialog/rank", rankWindow);
    Engine::addResource("dialog/logbo", loginWindow);
    Engine::addResource("dialog/enq", surveyWindow);
    Engine::addResource("dialog/help", helpWindow);
    Engine::addResource("dialog/set", settingsWindow);
    Engine::addResource("dialog/tut1", tutorial1);
    Engine::addResource("dialog/tut2", tutorial2);
}
