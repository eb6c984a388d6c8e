#include "scenes/BoardScene.h"

#include <string>

#include "board/BoardArt.h"
#include "board/BoardSound.h"
#include "board/Game_mgr.h"
#include "board/Ke.h"
#include "board/Mofu.h"
#include "board/Neko.h"
#include "board/Tap_eff.h"
#include "board/Tap_res.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/SceneKit.h"
#include "scenes/Palette.h"
#include "scenes/ScreenScenes.h"
#include "screens/Menu_mgr.h"
#include "versus/Neko_Arr.h"
#include "versus/Result_button.h"
#include "versus/Result_panel.h"
#include "versus/Result_str.h"

namespace {

using eng::Color;
using eng::Engine;
using eng::Object;
using eng::Vec3;

// Where the board sits on the portrait canvas; the tiles, pieces and effects share its origin.
constexpr Vec3 kBoard{0, -110, 0};

using palette::kInk;
const Color kCream = Color::rgba(255, 250, 240);

Object* text(const std::string& name, Object* parent, Vec3 pos, const std::string& s, float size, Color color,
             int order, float outline = 0) {
    return eng::SceneKit::text(name, parent, pos, s, size, color, order, outline, kCream);
}

// Two buttons side by side at x = -0.4 and 0.4 of their row stay inside the panel with a gap between.
Object* button(const std::string& name, Object* parent, float x, const std::string& caption) {
    Object* b = eng::SceneKit::picture(name, parent, {x, 0, 0}, "ui/button", {0.7f, 0.234f}, 410);
    b->touch.emplace();
    b->touch->size = {0.7f, 0.234f};
    b->add<Result_button>();
    eng::SceneKit::text(name + "_label", b, {0, 0.006f, 0}, caption, 0.088f, Color::rgba(255, 255, 255), 411, 0.009f,
                        Color::rgba(196, 96, 40));
    return b;
}

}  // namespace

void BoardScene::registerAll() {
    BoardArt::registerAll();
    BoardSound::registerAll();
    Mofu::registerResource();
    Tap_eff::registerResource();
    Tap_res::registerResource();
    Ke::registerResource();
    Neko::registerResource();
    Neko_Arr::registerResource();
    Engine::addScene("Game", build);
}

void BoardScene::build() {
    // The hub first, so its frame (load, flush, dialogs) runs before the board's in every frame.
    if (Engine::hasResource("hub")) Engine::create("hub", {});

    eng::SceneKit::picture("bg", nullptr, {0, 0, 50}, "bg/board", {1080, 2400}, -1000);

    // The top bar: the creature being collected, how many were found, the taps left.
    eng::SceneKit::picture("hud", nullptr, {0, 790, 5}, "ui/frame", {1040, 300}, -10);
    Engine::make("C_UI1", nullptr, {-150, -90, 0});
    Object* score = Engine::make("C_score", nullptr, {170, -30, 0});
    text("reword_s", score, {-170, 800, 0}, "×0", 96, kInk, 20, 6);
    text("bullet_cap", nullptr, {330, 868, 0}, "のこりタップ", 44, kInk, 20, 4);
    text("bullet_s", nullptr, {330, 770, 0}, "0", 120, Color::rgba(240, 110, 140), 20, 7);

    // The board: tiles, hidden pieces, effects and (versus) the player's own pieces share one origin.
    Engine::make("C_neko", nullptr, kBoard);
    Engine::make("C_UI2", nullptr, kBoard);
    Engine::make("C_mofu", nullptr, kBoard);
    Engine::make("C_tap_eff", nullptr, kBoard);

    // The banner: the start call and the grade ride on it.
    Object* cb = Engine::make("C_banner", nullptr, kBoard);
    Object* banner = eng::SceneKit::picture("result_str", cb, {1400, 0, -5}, "ui/banner", {1000, 240}, 500);
    banner->add<Result_str>();
    text("result", banner, {0, 4, 0}, "", 120, Color::rgba(255, 100, 100), 501, 8);

    // The result panel, waiting out of view on the left; it stands nearer than the tiles for touches.
    Object* cp = Engine::make("C_panel", nullptr, {0, -210, -10});
    Object* panel = eng::SceneKit::picture("result_panel", cp, {-1500, 0, 0}, "ui/panel", {940, 860}, 400);
    panel->add<Result_panel>();
    text("vol_cap", panel, {0, 270, 0}, Menu_mgr::mode == 2 ? "ポイント" : "コレクション", 52, kInk, 402);
    text("vol", panel, {0, 160, 0}, "", 100, kInk, 402, 6);
    text("exp", panel, {0, 10, 0}, "", 62, Color::rgba(240, 110, 140), 402, 4);
    // What the game found (collect) or took from the player (versus), and the pictures of those lost.
    text("found_s", panel, {0, -62, 0}, "", 34, kInk, 402, 3);
    for (int i = 1; i <= 5; ++i) {
        Object* lost = eng::SceneKit::picture("lost_" + std::to_string(i), panel, {0, -122, 0}, "neko/1", {90, 90}, 402);
        lost->sprite->visible = false;
    }
    Object* row = Engine::make("C_button", panel, {0, -230, 0});
    row->scale = {540, 540};
    button("game", row, -0.4f, "もういちど");
    button("menu", row, 0.4f, "メニューへ");

    Object* ctl = Engine::make("game_mgr", nullptr, {0, 0, 0});
    text("start", ctl, {0, 530, 0}, "", 48, kInk, 20, 4);
    ctl->add<Game_mgr>();

    if (Menu_mgr::mode == 2) {
        // Whose turn it is, between the header and the board; the score's two sides named; the
        // opponent's name where the collected creature shows in collect mode.
        text("turn_s", nullptr, {0, 540, 0}, "", 60, kInk, 20, 6);
        text("score_me", nullptr, {-115, 768, 0}, "じぶん", 36, kInk, 20, 3);
        text("score_foe", nullptr, {115, 768, 0}, "あいて", 36, kInk, 20, 3);
        text("foe_cap", nullptr, {-350, 880, 0}, "たいせんあいて", 34, kInk, 20, 3);
        text("foe_s", nullptr, {-350, 800, 0}, "", 44, kInk, 20, 4);
    }

    // The doors, the way back to the menu and the versus house.
    ScreenScenes::addToBoard();
    // In a battle the house waits below the board, and the prompt rides on it: it names what touching
    // the house will do. The house counts in units of its own size, so the prompt's second line
    // ("自動配置", one unit up) sits just above the roof.
    if (Menu_mgr::mode == 2) {
        Object* house = Engine::find("house");
        Object* prompt = Engine::find("start");
        if (house && prompt) {
            constexpr float kUnit = 100;
            // Between the board's last row and the advert banner at the bottom of the screen.
            house->setParent(Engine::make("C_house", nullptr, {0, -900 - 7.45f * kUnit, 0}));
            house->scale = {kUnit, kUnit};
            house->sprite->size = {2, 2};
            house->touch->size = {2, 2};
            prompt->setParent(house);
            prompt->pos = {0, 1, 2};
            prompt->label->size = 46 / kUnit;
            prompt->label->outline = 5 / kUnit;
            prompt->label->order = 70;
        }
    }
}
