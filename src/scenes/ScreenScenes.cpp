#include "scenes/ScreenScenes.h"

#include <string>

#include "ads/BASE.h"
#include "ads/BASE_adalt.h"
#include "ads/BASE_adnet.h"
#include "cloud/BASE_bkend.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/SceneKit.h"
#include "scenes/Palette.h"
#include "screens/Back.h"
#include "screens/Exit_button.h"
#include "screens/Gate.h"
#include "screens/House.h"
#include "screens/Mask_start.h"
#include "screens/Menu_mgr.h"
#include "screens/Mode.h"
#include "screens/OpponentArt.h"
#include "screens/ScreenArt.h"
#include "screens/ScreenSound.h"
#include "screens/Setting.h"
#include "screens/Staff.h"
#include "screens/Stage.h"
#include "screens/Stage_neko.h"
#include "screens/Title.h"
#include "screens/Title_mgr.h"
#include "state/Main.h"
#include "versus/Player.h"
#include "versus/Preparation.h"
#include "versus/Preparation_button.h"
#include "versus/Preparation_mask.h"
#include "versus/VS_Stage.h"

namespace {
using eng::Color;
using eng::Engine;
using eng::Object;
using eng::Vec2;
using eng::Vec3;

using palette::kInk;
using palette::kWhite;
const Color kPink = Color::rgba(240, 110, 140);
// Outlines of white button captions: a deeper tone of each button's colour.
const Color kPinkEdge = Color::rgba(214, 92, 122);
const Color kRedEdge = Color::rgba(190, 50, 64);
const Color kBlueEdge = Color::rgba(60, 112, 180);
const Color kGreyEdge = Color::rgba(112, 124, 148);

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
        Object* k = SceneKit::picture("kind" + std::to_string(i), &o, {0, 0, 0},
                                      "scr/card" + std::to_string(i < 4 ? i : 0), {240, 312}, 100);
        k->sprite->visible = false;
        st->kind[i] = k;
        done(k);
    }
    Object* pic = Engine::make("neko", &o, {0, 36, 0});
    pic->sprite.emplace();
    pic->sprite->order = 101;
    pic->add<Stage_neko>();
    done(pic);
    // Card pixels are 1.2 units; each label sits at the middle of its place on the card's art.
    st->cat = SceneKit::text("cat", &o, {0, -70, 0}, "", 32, kInk, 102, 3);
    st->point = SceneKit::text("point", &o, {72, 115, 0}, "", 30, kPink, 102, 0);
    // The plays badge sits in the top-left corner, clear of the rarity stars along the top middle.
    st->rem = SceneKit::text("rem", &o, {-84, 116, 0}, "", 36, Color::rgba(70, 130, 200), 102, 0);
    st->vol = SceneKit::text("vol", &o, {-44, -119, 0}, "", 30, kInk, 102, 0);
    // The plays badge is drawn with its number, so a card with no plays left shows no empty badge.
    st->rem->sprite.emplace();
    st->rem->sprite->picture = "scr/badge";
    st->rem->sprite->size = {72, 72};
    st->rem->sprite->order = 101;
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
    Object* b = SceneKit::picture(name, nullptr, {0, -750, -5}, name == "mode1" ? "scr/mode1" : "scr/mode2", {560, 150},
                                  60);
    b->touch.emplace();
    b->touch->size = {540, 140};
    b->add<Mode>();
    done(b);
    // White captions get an outline in a deeper tone of their button, as the dialog buttons do.
    Color edge = name == "mode1" ? kBlueEdge : kRedEdge;
    done(SceneKit::text(name + "_cap", b, {0, 0, 0}, caption, 56, kWhite, 61, 5, edge));
}

void panelButton(Object* panel, const std::string& name, Vec3 pos, const std::string& pic, const std::string& caption,
                 Color edge) {
    Object* b = SceneKit::picture(name, panel, pos, pic, {360, 130}, 320);
    b->touch.emplace();
    b->touch->size = {360, 130};
    b->add<Preparation_button>();
    done(b);
    done(SceneKit::text(name + "_cap", b, {0, 2, 0}, caption, 54, kWhite, 321, 5, edge));
}
// The opponent panel, in the cards' own frame so that the team tray lines up with the team row, and
// behind the cards (z 5) so that a card in front still takes its touch.
void opponentPanel() {
    Object* box = Engine::make("C_vs", nullptr, {0, -30, 0});
    box->scale = {0.8f, 0.8f};
    done(box);
    const Color win = Color::rgba(235, 95, 125), lose = Color::rgba(90, 130, 200);
    for (int r = 0; r <= 5; ++r) {
        std::string name = "vs" + std::to_string(r);
        Object* e = Engine::make(name, box, {VS_Stage::kOut, VS_Stage::startY(r), 5});
        auto* vs = e->add<VS_Stage>();
        e->touch.emplace();
        if (r == 0) {
            // The tray under the team row; the ribbon with the hint is the button.
            done(SceneKit::picture("team_tray", e, {0, -70, 0}, "vs/tray", {1360, 400}, 30));
            Object* rib = SceneKit::picture("team_hint", e, {0, VS_Stage::kHintY - VS_Stage::kLow, 0}, "vs/ribbon",
                                            {1040, 112}, 32);
            done(rib);
            done(SceneKit::text("vsinfo", rib, {0, 0, 0}, "", 50, kInk, 34, 3));
            vs->hint = rib;
            e->touch->size = {1040, 112};
            e->touch->center = {0, rib->pos.y};
        } else if (r <= 4) {
            std::string k = std::to_string(r);
            e->sprite.emplace();
            e->sprite->picture = "vs/enemy";
            e->sprite->size = {400, 300};
            e->sprite->order = 30;
            e->touch->size = {400, 300};
            vs->face = e;
            done(SceneKit::text("vsplayer" + k, e, {0, 82, 0}, "", 40, kInk, 33, 3));
            done(SceneKit::text("win_cap" + k, e, {-86, -10, 0}, "かち", 28, win, 33, 3));
            done(SceneKit::text("lose_cap" + k, e, {86, -10, 0}, "まけ", 28, lose, 33, 3));
            done(SceneKit::text("vsp1_" + k, e, {-86, -68, 0}, "", 52, win, 33, 4));
            done(SceneKit::text("vsp2_" + k, e, {86, -68, 0}, "", 52, lose, 33, 4));
        } else {
            e->sprite.emplace();
            e->sprite->picture = "vs/action";
            e->sprite->size = {260, 260};
            e->sprite->order = 30;
            e->touch->size = {240, 240};
            done(SceneKit::text("vsaction", e, {0, 0, 0}, "", 54, kWhite, 33, 5, Color::rgba(215, 90, 125)));
        }
        done(e);
    }
}

// The name and the two points panels along the bottom, just above the mode button: the strip below it
// belongs to the advert banner. The points panels hang from two holders set apart, so that each rests
// on screen in its own mode and out of view in the other.
void playerPanels() {
    Object* bottom = Engine::make("A_player", nullptr, {0, -600 - Player::kY, 0});
    done(bottom);
    Object* left = Engine::make("A_points1", bottom, {-554, 0, 0});
    done(left);
    Object* right = Engine::make("A_points2", bottom, {554, 0, 0});
    done(right);
    auto panel = [](const std::string& name, Object* parent, const std::string& pic) {
        Object* p = SceneKit::picture(name, parent, {0, Player::kY, 5}, pic, {340, 100}, 40);
        p->touch.emplace();
        p->touch->size = {340, 100};
        p->add<Player>();
        return p;
    };
    Object* p0 = panel("player0", bottom, "vs/name");
    done(SceneKit::text("myname", p0, {0, 0, 0}, "", 40, kInk, 45, 3));
    done(p0);
    const char* caps[2] = {"これくと", "ばーさす"};
    Object* holders[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        std::string n = std::to_string(i);
        Object* p = panel("player" + std::to_string(i + 1), holders[i], "vs/points" + std::to_string(i + 1));
        done(SceneKit::text("userp" + n + "_icon", p, {-128, 0, 0}, "🏆", 40, kInk, 45));
        done(SceneKit::text("userp" + n + "_cap", p, {-30, 0, 0}, caps[i], 30, kInk, 45, 3));
        done(SceneKit::text("userp" + n, p, {100, 0, 0}, "", 42, kPink, 45, 3));
        done(p);
    }
}
}  // namespace

void ScreenScenes::registerAll() {
    ScreenArt::registerAll();
    OpponentArt::registerAll();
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
        base->add<BASE>();  // first: its start sets up what the others' first frame reads
        base->add<BASE_bkend>();
        base->add<BASE_adnet>();
        base->add<BASE_adalt>();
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
    // The cloud logo rises over the growing first logo, so it is drawn in front of it.
    Object* t1 = SceneKit::picture("title1", nullptr, {0, -1000, 0}, "scr/title1", {7, 7 * 288 / 512.0f}, 24);
    t1->add<Title>();
    done(t1);
    done(SceneKit::text("title1_cap", t1, {0, 0.05f, 0}, "もふもふ", 1.35f, kPink, 25, 0.1f));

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

    // The header: the class. The name and this week's points are on the player panels at the bottom.
    done(SceneKit::picture("header", nullptr, {0, h / 2 - 110, 10}, "scr/header", {460, 130}, 40));
    Object* mgr = Engine::make("menu_mgr", nullptr, {0, 0, 0});
    auto* mm = mgr->add<Menu_mgr>();
    (void)mm;
    done(SceneKit::text("uclass", mgr, {0, h / 2 - 110, 0}, "", 52, kPink, 45, 4));
    playerPanels();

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
    // Versus: who the battle is against, and what a battle can cost.
    done(SceneKit::text("foe", panel, {0, 230, 0}, "", 48, kPink, 310, 4));
    done(SceneKit::text("note", panel, {0, -45, 0}, "", 34, kInk, 310, 3));
    panelButton(panel, "prev", {-210, -170, 0}, "scr/btn_prev", "もどる", kGreyEdge);
    panelButton(panel, "start", {210, -170, 0}, "scr/btn_start", "すたーと", kPinkEdge);

    opponentPanel();
    done(mgr);
    Gate::buildDoors();
}

void ScreenScenes::addToBoard() {
    Object* exit = SceneKit::picture("exit", nullptr, {430, -840, -8}, "scr/exit", {150, 150}, 60);
    exit->touch.emplace();
    exit->touch->size = {150, 150};
    exit->add<Exit_button>();
    done(exit);
    done(SceneKit::text("exit_cap", exit, {0, 0, 0}, "もどる", 38, kWhite, 61, 4, kBlueEdge));
    Object* house = SceneKit::picture("house", nullptr, {1500, 900, -8}, "scr/house", {260, 260}, 60);
    house->touch.emplace();
    house->touch->size = {260, 260};
    house->add<House>();
    done(house);
    Gate::buildDoors();
}
