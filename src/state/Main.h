#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "engine/Component.h"

// The player state and the creature catalogue, in class-wide fields that every screen reads and writes
// directly; and the hub, one Main object per scene, which loads the save once per process and flushes
// what the screens changed on every 101st frame of its scene.
//
// Strings that can be "no string at all" (null, as opposed to empty) are optional: the load frame, for
// one, runs exactly once because `begin` is null only until then.
class Main : public eng::Component {
public:
    using Text = std::optional<std::string>;

    static std::string ver;  // version label of the title screen
    static int code;         // version code of this build
    static int ncode;        // newest version code known from the cloud
    static bool debug;       // test build switch, false when shipped
    static bool load;        // the next hub frame is the load frame
    static int scene;        // 0 title, 2 menu, 3 board
    static int limit_r;      // ranking poll counter
    static Text begin;       // first start, "yyyy/MM/dd"
    static int uclass;       // class value at the last class-up
    static Text myname;
    static Text _myname;     // the name being typed in the name dialog
    static Text today, yesterday, last;
    static Text week, _week, week1;
    static bool check_time;  // refresh the hourly plays and the opponent cache at the next flush
    static Text search;      // hour of the last opponent search, "yyyy/MM/dd-HH"
    static int user_point[2];  // this week's points: [0] collect, [1] versus
    static int user_card[6];   // versus team, [1..5] creature ids, 0 empty
    static int game_col;       // collect games finished
    static int game_ver;       // versus games finished
    static int logs;           // greeting due: 0 none, 1 morning, 2 welcome back
    static int log;            // login-bonus day 1..5
    static int rank[5];
    static int rank_p[5];
    static Text rank_n[5];
    static int gift[2];        // [0] pre-registration gift granted, [1] reset every new week
    static bool search_enemy;  // search opponents at the next flush
    static Text enemy[5];      // opponent cache: names, slots 1..4
    static int enemyp[5][3];   // [s][1] points to win, [s][2] points to lose
    static int enemynum[5][6]; // [s][1..5] the opponent's creature ids
    static int neko_have[21];  // owned count per creature id
    static int neko_max;       // ownership cap, set by each menu start
    static int neko_rem[21];   // plays left this hour
    // The creature catalogue, filled by the load frame (see Catalogue).
    static int neko_hex[21], neko_size_x[21], neko_size_y[21], point[21];
    static int bullet[31], qua[31], hex[31];
    static int tutnum;  // tutorial step: 0..7, 108 complete
    // Dirty flags of the flush.
    static bool tut_s, day_s, name_s, week_s, user_card_s, game_finish_s, ans_s, ver_s, rem_s, gift0_s;
    static int ans;       // survey answer 0 none, 1..3
    static Text ans_str;  // text of the chosen survey answer
    // The dialog request slot and the texts of the dialog being made.
    static Text title, _title, text1, text2, text3, text4, text5, y, n;

    // Per hub object.
    int debug_tutnum = 108;  // tutorial step forced by the test build
    int limit = 0;           // frames since the last flush
    std::string ans_str1 = "このままでいいよ";
    std::string ans_str2 = "生き物増やして欲しいよ";
    std::string ans_str3 = "アイテムとか欲しいな";
    std::string sound;  // clip played when the back key is handled; set by the scene
    std::string unserved;  // the request last found without its window, logged once

    void created() override;
    void step() override;

    // Turns the current state into a new player's. Only the load frame calls it.
    static void Init();
    // The load frame: the saved state or a new player, the calendar and the catalogue.
    void loadFrame();
    // The flush counter: true on the frames that flush (every 101st frame of this hub).
    bool countFrame();
    // The back key on the menu: the innermost thing it can undo.
    void backKey();
    // Turns the request slot into a dialog window: closes an open window first, then, with no window
    // left, fills the request texts and makes the requested one.
    void dialogRequests();

    // The hub resource "hub" and the scene "state", which holds only a hub.
    static void registerHub();

    static constexpr const char* kDefaultName = "新規の猫使い";
    static constexpr std::size_t kNameChars = 16;  // the name input takes no more
    // The settings window's sound levels in the save store, 0..Audio::kVolumeSteps.
    static constexpr const char* kMusicVolumeKey = "vol_bgm";
    static constexpr const char* kEffectsVolumeKey = "vol_se";
};
