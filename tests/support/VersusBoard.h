#pragma once
// A versus board in a test: the scene of the game with a complete team and a chosen opponent slot in
// the cache, and the steps of the hiding phase and of play (real touches, routed like a finger's).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/Game_mgr.h"
#include "board/Mofu.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "scenes/BoardScene.h"
#include "screens/Menu_mgr.h"
#include "state/Catalogue.h"
#include "state/Main.h"
#include "support/FreshProcess.h"
#include "versus/Neko_Arr.h"

class VersusBoard : public FreshProcess {
protected:
    // Team: りゅうぐう (4 in a row), ナマケモノ, クジャク, パンダ, イルカ; points 10 + 7 + 10 + 3 + 7 = 37.
    static constexpr int kTeam[6] = {0, 15, 7, 12, 2, 9};
    // Opponent in slot 1: 3 + 10 + 3 + 25 + 1 = 42 points, 14 cells; wins 12, loses 8.
    static constexpr int kFoe[6] = {0, 3, 11, 5, 18, 1};

    void SetUp() override {
        FreshProcess::SetUp();
        eng::Camera::setScreen(540, 960);
        BoardScene::registerAll();
        Catalogue::fill();
        Main::tutnum = 108;
        Main::log = 1;
        for (int i = 1; i <= 5; ++i) {
            Main::user_card[i] = kTeam[i];
            Main::enemynum[1][i] = kFoe[i];
        }
        for (int id = 1; id <= 20; ++id) Main::neko_have[id] = 3;
        Main::enemy[1] = "もふ太";
        Main::enemyp[1][1] = 12;
        Main::enemyp[1][2] = 8;
    }
    void TearDown() override { FreshProcess::TearDown(); }

    // Opens the board and runs until the 81 tiles are laid out and the player may hide (state 2).
    static void open(unsigned seed = 1) {
        eng::Random::seed(seed);
        Menu_mgr::mode = 2;
        Menu_mgr::stage = 0;
        Menu_mgr::vs = 1;
        eng::Engine::loadScene("Game");
        ASSERT_GT(runUntil([] { return Game_mgr::sta == 2; }, 400), 0);
        frames(1);  // the last tile starts and marks its cell if it is blank
    }
    // From state 2: automatic hiding, then the battle, until play (state 10).
    static void startBattle() {
        touch("house");
        ASSERT_EQ(Game_mgr::sta, 1);
        ASSERT_GT(runUntil([] { return Game_mgr::sta == 2; }, 600), 0);
        touch("house");
        ASSERT_GT(runUntil([] { return Game_mgr::sta == 10; }, 600), 0);
    }

    static int runUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            eng::Engine::frame();
            if (done()) return i;
        }
        return -1;
    }
    static eng::Vec2 screenOf(eng::Vec2 world) { return eng::Camera::worldToScreen(world); }
    static void touch(const std::string& name) {
        eng::Object* o = eng::Engine::find(name);
        ASSERT_NE(o, nullptr) << name;
        const eng::Vec2 s = screenOf(o->worldPos());
        eng::Engine::queueInput({eng::InputEvent::Kind::Press, s.x, s.y, {}});
        eng::Engine::queueInput({eng::InputEvent::Kind::Release, s.x, s.y, {}});
        eng::Engine::frame();
    }
    static std::string tileName(int i, int j) { return "mofu[" + std::to_string(i) + "][" + std::to_string(j) + "]"; }
    static Mofu* tile(int i, int j) {
        eng::Object* o = eng::Engine::find(tileName(i, j));
        return o && !o->destroyed() ? o->get<Mofu>() : nullptr;
    }
    static std::string piece(int num) { return "neko_" + std::to_string(num); }
    static Neko_Arr* arr(int num) {
        eng::Object* o = eng::Engine::find(piece(num));
        return o ? o->get<Neko_Arr>() : nullptr;
    }
    // Presses a hiding piece at its centre, drags it so that its centre lies at `local` (inside
    // "C_UI2") and lets go: one frame for each, as the driver's press, drag and release do.
    static void dropAt(int num, eng::Vec2 local) {
        eng::Object* o = eng::Engine::find(piece(num));
        ASSERT_NE(o, nullptr);
        const eng::Vec2 from = screenOf(o->worldPos());
        const eng::Vec2 to = screenOf(o->parent()->toWorld(local));
        eng::Engine::queueInput({eng::InputEvent::Kind::Press, from.x, from.y, {}});
        eng::Engine::frame();
        eng::Engine::queueInput({eng::InputEvent::Kind::Drag, to.x, to.y, {}});
        eng::Engine::frame();
        eng::Engine::queueInput({eng::InputEvent::Kind::Release, to.x, to.y, {}});
        eng::Engine::frame();
    }
    // Every cell of a hiding piece on the board, from its grid position and creature.
    static std::vector<std::pair<int, int>> cellsOf(const Neko_Arr& p) {
        std::vector<std::pair<int, int>> out;
        for (auto [dx, dy] : Game_mgr::shape(p.creature())) out.emplace_back(p.x + 5 + dx, p.y + 5 + dy);
        return out;
    }
    static std::string text(const char* name) {
        eng::Object* o = eng::Engine::find(name);
        return o && o->label ? o->label->text : "<none>";
    }
};
