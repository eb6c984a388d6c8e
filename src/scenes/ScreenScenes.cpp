#include "scenes/ScreenScenes.h"

#include <string>

#include "ads/BASE.h"
#include "cloud/BASE_bkend.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/SceneKit.h"
#include "screens/Back.h"
#include "screens/Exit_button.h"
#include "screens/Gate.h"
#include "screens/House.h"
#include "screens/Mask_start.h"
#include "screens/Menu_mgr.h"
#include "screens/Mode.h"
#include "screens/ScreenArt.h"
#include "screens/ScreenSound.h"
#include "screens/Setting.h"
#include "screens/Stage.h"
#include "screens/Stage_neko.h"
#include "screens/Staff.h"
#include "screens/Title.h"
#include "screens/Title_mgr.h"
#include "state/Main.h"
#include "versus/Preparation.h"
#include "versus/Preparation_button.h"
#include "versus/Preparation_mask.h"

namespace {
using eng::Color;
using eng::Engine;
using eng::Object;
using eng::Vec2;
using eng::Vec3;

const Color kInk = Color::rgba(110, 72, 60);
const Color kPink = Color::rgba(240, 110, 140);

using eng::SceneKit;

void done(Object* o) { Engine::finishMake(o); }

// The hub of every scene, with the back key's sound.
void hub() {
    if (!Engine::hasResource("hub")) return;
    Object* h = Engine::create("hub", {});
    if (Main* m = h->get<Main>()) m->sound = "scr/back";
}

// The card: tier backgrounds, the creature's picture and its four labels.
void cardResource(Object& o) {
    auto* st = o.add<Stage>();
    o.touch.emplace();
    o.touch->size = {230, 300};
    for (int i = 0; i < 5; ++i) {
        Object* k = SceneKit::picture("kind" + std::to_string(i), &o, {0, 0, 0}, "scr/card" + std::to_string(i < 4 ? i : 0),
                            {240, 312}, 100);
        k->sprite->visible = false;
        st->kind[i] = k;
        done(k);
    }
    Object* pic = Engine::make("neko", &o, {0, 30, 0});
    pic->sprite.emplace();
    pic->sprite->order = 101;
    pic->add<Stage_neko>();
    done(pic);
    st->cat = SceneKit::text("cat", &o, {0, -82, 0}, "", 30, kInk, 102, 3);
    st->point = SceneKit::text("point", &o, {-78, 124, 0}, "", 30, kPink, 102, 3);
    st->rem = SceneKit::text("rem", &o, {80, 124, 0}, "", 34, Color::rgba(90, 150, 210), 102, 3);
    st->vol = SceneKit::text("vol", &o, {0, -122, 0}, "", 32, kInk, 102, 3);
    for (Object* l : {st->cat, st->point, st->rem, st->vol}) done(l);
}

void setButton(Object* anchor, const std::string& name, const std::string& icon) {
    Object* b = SceneKit::picture(name, anchor, {0, -185, -5}, "scr/set", {128, 128}, 60);
    b->touch.emplace();
    b->touch->size = {128, 128};
    b->add<Setting>();
    done(b);
    done(SceneKit::text(name + "_icon", b, {0, 0, 0}, icon, 60, kInk, 61));
}

void modeButton(const std::string& name, const std::string& caption) {
    Object* b = SceneKit::picture(name, nullptr, {0, -750, -5}, name == "mode1" ? "scr/mode1" : "scr/mode2", {560, 150}, 60);
    b->touch.emplace();
    b->touch->size = {540, 140};
    b->add<Mode>();
    done(b);
    done(SceneKit::text(name + "_cap", b, {0, 0, 0}, caption, 56, Color::rgba(255, 255, 255), 61, 5));
}

void panelButton(Object* panel, const std::string& name, Vec3 pos, const std::string& pic, const std::string& caption) {
    Object* b = SceneKit::picture(name, panel, pos, pic, {360, 130}, 320);
    b->touch.emplace();
    b->touch->size = {360, 130};
    b->add<Preparation_button>();
    done(b);
    done(SceneKit::text(name + "_cap", b, {0, 2, 0}, caption, 54, Color::rgba(255, 255, 255), 321, 5));
}
}  // namespace

void ScreenScenes::registerAll() {
    ScreenArt::registerAll();
    ScreenSound::registerAll();
    Engine::addResource("stage", cardResource);
    Staff::registerResources();
    Engine::addScene("title", buildTitle);
    Engine::addScene("Menu", buildMenu);
}

void ScreenScenes::buildTitle() {
    hub();
    // The advert base and the account live for the whole process; the title makes them once.
    if (!Engine::find("BASE")) {
        Object* base = Engine::make("BASE");
        base->keepOnLoad = true;
        base->add<BASE>();
        base->add<BASE_bkend>();
        done(base);
    }
    float h = eng::Camera::worldHeight();
    Object* mgr = Engine::make("title_mgr", nullptr, {0, 0, 0});
    auto* tm = mgr->add<Title_mgr>();
    tm->image = SceneKit::picture("title_bg", nullptr, {0, 0, 50}, "scr/title_bg", {1080, h + 40}, -100);
    tm->ver = SceneKit::text("ver", nullptr, {500, -h / 2 + 60, 0}, Main::ver, 36, kInk, 10);
    tm->ver->label->align = eng::HAlign::Right;
    done(tm->image);
    done(tm->ver);
    done(mgr);

    // Under the fading backdrop the menu's wallpaper waits, so the screen never goes grey.
    done(SceneKit::picture("title_base", nullptr, {0, 0, 60}, "scr/menu_bg", {1380, h + 40}, -200));
    Object* t0 = SceneKit::picture("title0", nullptr, {0, 160, 0}, "scr/title0", {3.6f, 3.6f}, 20);
    t0->add<Title>();
    done(t0);
    done(SceneKit::text("title0_cap", t0, {0, -2.0f, 0}, "もふもふ工房", 0.42f, kInk, 21, 0.04f));
    Object* t1 = SceneKit::picture("title1", nullptr, {0, -1000, 0}, "scr/title1", {7, 3.5f}, 20);
    t1->add<Title>();
    done(t1);
    done(SceneKit::text("title1_cap", t1, {0, 0.05f, 0}, "もふもふ", 1.35f, kPink, 21, 0.1f));

    Object* mask = SceneKit::picture("mask_start", nullptr, {0, 0, -30}, "scr/white", {1200, h + 200}, 800);
    mask->sprite->color = Color{0.14f, 0.14f, 0.14f, 1};
    mask->add<Mask_start>();
    done(mask);
}

void ScreenScenes::buildMenu() {
    hub();
    float h = eng::Camera::worldHeight();
    Object* back = SceneKit::picture("back", nullptr, {0, 0, 50}, "scr/menu_bg", {1080 + 300, h + 40}, -100);
    back->add<Back>();
    done(back);

    // The header: class, name and this week's points.
    done(SceneKit::picture("header", nullptr, {0, h / 2 - 130, 10}, "scr/header", {560, 190}, 40));
    Object* mgr = Engine::make("menu_mgr", nullptr, {0, 0, 0});
    auto* mm = mgr->add<Menu_mgr>();
    (void)mm;
    done(SceneKit::text("uclass", mgr, {0, h / 2 - 80, 0}, "", 44, kPink, 45, 4));
    done(SceneKit::text("myname", mgr, {0, h / 2 - 140, 0}, "", 40, kInk, 45, 3));
    done(SceneKit::text("userp0_cap", nullptr, {-200, h / 2 - 195, 0}, "これくと", 28, kInk, 45, 3));
    done(SceneKit::text("userp0", mgr, {-90, h / 2 - 195, 0}, "", 34, kPink, 45, 3));
    done(SceneKit::text("userp1_cap", nullptr, {60, h / 2 - 195, 0}, "ばーさす", 28, kInk, 45, 3));
    done(SceneKit::text("userp1", mgr, {170, h / 2 - 195, 0}, "", 34, kPink, 45, 3));

    // Settings buttons hang from the top edge.
    Object* top = Engine::make("A_top", nullptr, {0, h / 2, 0});
    top->scale = {0.8f, 0.8f};
    done(top);
    setButton(top, "set1", "🎁");
    setButton(top, "set2", "📝");
    setButton(top, "set8", "❓");
    setButton(top, "set9", "⚙");

    // The card grid is laid out wider than the canvas; both card groups share one scale.
    Object* cs = Engine::make("C_stage", nullptr, {0, -30, 0});
    cs->scale = {0.8f, 0.8f};
    done(cs);
    modeButton("mode1", "これくとも～ど");
    modeButton("mode2", "ばーさすも～ど");

    // The mask over the menu, the chosen card over the mask, the start panel over both.
    Object* mask = SceneKit::picture("mask", nullptr, {0, 0, -10}, "scr/white", {1200, h + 200}, 150);
    mask->sprite->color = Color{0, 0, 0, 0};
    mask->add<Preparation_mask>();
    done(mask);
    Object* sel = Engine::make("C_select", nullptr, {0, -30, 0});
    sel->scale = {0.8f, 0.8f};
    done(sel);
    Object* panel = SceneKit::picture("preparation", nullptr, {1500, -330, -20}, "scr/panel", {960, 720}, 300);
    panel->add<Preparation>();
    done(panel);
    done(SceneKit::text("point", panel, {-220, 230, 0}, "", 48, kPink, 310, 4));
    done(SceneKit::text("hex", panel, {220, 230, 0}, "", 48, kInk, 310, 4));
    done(SceneKit::text("bullet", panel, {0, 130, 0}, "", 48, kInk, 310, 4));
    done(SceneKit::text("qua", panel, {0, 40, 0}, "", 48, kInk, 310, 4));
    panelButton(panel, "prev", {-210, -170, 0}, "scr/btn_prev", "もどる");
    panelButton(panel, "start", {210, -170, 0}, "scr/btn_start", "すたーと");

    // Versus hints; their panel comes with the versus screens.
    Object* vsbox = Engine::make("C_vs", nullptr, {0, 600, 0});
    done(vsbox);
    done(SceneKit::text("vsinfo", vsbox, {0, 0, 0}, "", 44, kInk, 45, 3));
    done(SceneKit::text("vsaction", vsbox, {0, -80, 0}, "", 44, kPink, 45, 3));
    for (int k = 1; k <= 4; ++k) {
        std::string s = std::to_string(k);
        done(SceneKit::text("vsplayer" + s, vsbox, {-2000, 0, 0}, "", 36, kInk, 45));
        done(SceneKit::text("vsp1_" + s, vsbox, {-2000, 0, 0}, "", 36, kInk, 45));
        done(SceneKit::text("vsp2_" + s, vsbox, {-2000, 0, 0}, "", 36, kInk, 45));
    }
    done(mgr);
    Gate::buildDoors();
}

void ScreenScenes::addToBoard() {
    Object* exit = SceneKit::picture("exit", nullptr, {430, -840, -8}, "scr/exit", {150, 150}, 60);
    exit->touch.emplace();
    exit->touch->size = {150, 150};
    exit->add<Exit_button>();
    done(exit);
    done(SceneKit::text("exit_cap", exit, {0, 0, 0}, "もどる", 38, kInk, 61, 3));
    Object* house = SceneKit::picture("house", nullptr, {1500, 900, -8}, "scr/house", {260, 260}, 60);
    house->touch.emplace();
    house->touch->size = {260, 260};
    house->add<House>();
    done(house);
    Gate::buildDoors();
}
