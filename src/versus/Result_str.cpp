/*
 * Moves the banner in from x = 1400 to 0, plays a sound there and holds it for a count of frames.
 * Game_mgr::sta then picks the way on, checked anew each frame: below kOver or from kAgain on it
 * leaves to the left, in between it calls in Result_panel and rises.
 */
#include "versus/Result_str.h"

#include "board/Game_mgr.h"
#include "engine/Audio.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "state/HouseState.h"
#include "state/Main.h"
#include "state/MenuState.h"
#include "versus/Result_panel.h"

void Result_str::created() {
    sta = kIdle;
    object().pos.x = 1400;
    object().pos.y = 0;
}

void Result_str::step() {
    eng::Object& o = object();
    tmp = o.pos;
    const int game = Game_mgr::sta;
    if (sta == kMovingIn) {
        // Undoes the rise to 450 left over from the last result.
        tmp.y = 0;
        if (tmp.x <= 0) {
            tmp.x = 0;
            sta = kShown;
            HouseState::sta = HouseState::kLeaving;
            Sound();
            count = 0;
        } else if (tmp.x < 100) {
            tmp.x -= 5;
        } else if (tmp.x < 300) {
            tmp.x -= 30;
        } else {
            // The music fades under the banner instead of stopping mid-note.
            if (bgm && !eng::Audio::music.empty()) eng::Audio::fadeOutMusic(eng::Audio::kMusicFadeMs);
            tmp.x -= 100;
        }
    } else if (sta == kShown && (game < Game_mgr::kOver || game >= Game_mgr::kAgain)) {
        // A start banner rests 30 frames. After a result count is already 30 or more, so kAgain
        // sends it off at once.
        if (count < 30) {
            ++count;
        } else {
            tmp.x -= tmp.x > -100 ? 5 : tmp.x > -300 ? 30 : 100;
            if (tmp.x <= -1400) {
                tmp.x = 1400;
                sta = kIdle;
                if (Main::tutnum == 0) Main::_title = "もふもふタップ";
                if (!bgm) BGMon();
            }
        }
    } else if (sta == kShown) {
        if (count < 50) {
            ++count;
        } else {
            // This branch comes round again every 21 frames once the banner is up, as count
            // restarts at 30; the idle check keeps it from booking the game twice.
            if (Result_panel::sta == Result_panel::kIdle) {
                Main::game_finish_s = true;
                Result_panel::sta = Result_panel::kMovingIn;
            }
            tmp.y += 50;
            if (tmp.y >= 450) {
                tmp.y = 450;
                count = 30;
            }
        }
    }
    o.pos = tmp;
}

// Needs Game_mgr::sta and the scores settled on arrival. In mode 2 a tie, say 5 to 5, gets sound1
// like a win.
void Result_str::Sound() {
    const std::string* clip = &sound2;
    const int game = Game_mgr::sta;
    // The start banner gets a bright call of its own: nothing found yet is no failure to mourn.
    if (game < Game_mgr::kOver || game >= Game_mgr::kAgain)
        clip = &soundStart;
    else if (MenuState::mode == 1)
        clip = Game_mgr::reword > 0 ? &sound1 : &sound0;
    else if (MenuState::mode == 2)
        clip = Game_mgr::vspoint[0] >= Game_mgr::vspoint[1] ? &sound1 : &sound2;
    eng::Audio::play(*clip);
}

void Result_str::BGMon() {
    bgm = true;
    // Played once through the music source: the loop setting does not repeat it.
    eng::Audio::playMusic(MenuState::mode == 2 ? bgm2 : bgm1, false);
}

// Leaves bgm true, so step() does not start the music again.
void Result_str::BGMoff() { eng::Audio::stopMusic(); }
