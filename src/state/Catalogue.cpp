/*
 * Holds the creature table and copies its game values into Main's parallel arrays, where other
 * code reads them by creature id. Both get and fill use the id directly as the row number.
 */
#include "state/Catalogue.h"

#include "state/Main.h"

// Row 0 is an empty filler, so id 1 lands on the first creature without subtracting one. The row
// order also gives meaning to the saved neko_have_ and neko_rem_ counts, which are keyed by id, so
// moving a row would hand a player's counts to another creature.
const Catalogue::Creature Catalogue::kTable[kCount + 1] = {
    {"", 0, 0, 0, 0, 0, 0, 0, 0},
    {"にゃんこ", 1, 10, 6, 1, 4, 1, 1, 1},
    {"パンダ", 1, 10, 3, 3, 5, 2, 2, 1},
    {"ペンギン", 1, 10, 3, 3, 5, 2, 1, 2},
    {"りゅう", 1, 13, 3, 3, 6, 3, 3, 1},
    {"ミーアキャット", 1, 13, 3, 3, 6, 3, 1, 3},
    {"リス", 2, 7, 3, 5, 4, 1, 1, 1},
    {"ナマケモノ", 2, 14, 3, 7, 6, 3, 2, 2},
    {"アルパカ", 2, 14, 3, 7, 6, 3, 2, 2},
    {"イルカ", 2, 14, 3, 7, 6, 3, 2, 2},
    {"ニワトリ", 2, 14, 3, 7, 6, 3, 2, 2},
    {"ダチョウ", 3, 15, 3, 10, 7, 4, 2, 3},
    {"クジャク", 3, 15, 3, 10, 7, 4, 3, 2},
    {"ヘビ", 3, 15, 3, 10, 7, 4, 2, 3},
    {"シロクマ", 3, 15, 3, 10, 7, 4, 3, 2},
    {"りゅうぐう", 3, 15, 3, 10, 7, 4, 4, 1},
    {"タツノオトシゴ", 4, 14, 3, 25, 7, 4, 2, 3},
    {"ライオン", 4, 14, 3, 25, 7, 4, 3, 2},
    {"キリン", 4, 14, 3, 25, 7, 4, 2, 3},
    {"イグアナ", 4, 14, 3, 25, 7, 4, 3, 2},
    {"ネッシー", 4, 14, 3, 25, 7, 4, 1, 4},
};

const Catalogue::Creature* Catalogue::get(int id) { return id >= 1 && id <= kCount ? &kTable[id] : nullptr; }

const char* Catalogue::tierName(int tier) {
    switch (tier) {
    case 1: return "コモン";
    case 2: return "アンコモン";
    case 3: return "レア";
    case 4: return "スーパーレア";
    default: return "";
    }
}

void Catalogue::fill() {
    for (int id = 1; id <= kCount; ++id) {
        const Creature& c = kTable[id];
        Main::bullet[id] = c.bullet;
        Main::qua[id] = c.qua;
        Main::point[id] = c.point;
        Main::hex[id] = c.hex;
        Main::neko_hex[id] = c.neko_hex;
        Main::neko_size_x[id] = c.neko_size_x;
        Main::neko_size_y[id] = c.neko_size_y;
    }
}
