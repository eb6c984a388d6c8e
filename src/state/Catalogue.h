#pragma once

// The twenty creatures: their card names, rarity tiers and the game values the load frame copies into
// Main's catalogue arrays. Creature ids are 1..20; nothing lives at 0.
class Catalogue {
public:
    struct Creature {
        const char* name;  // card name
        int tier;          // 1 コモン, 2 アンコモン, 3 レア, 4 スーパーレア
        int bullet;        // taps allowed in a collect game
        int qua;           // creatures of this kind hidden on the board
        int point;         // points per creature
        int hex;           // board side in tiles
        int neko_hex;      // tiles one creature covers
        int neko_size_x;   // footprint in tiles: columns
        int neko_size_y;   // and rows
    };
    static constexpr int kCount = 20;

    // Null for an id outside 1..20.
    static const Creature* get(int id);
    static const char* tierName(int tier);  // "" outside 1..4
    // Fills Main's seven catalogue arrays from the table; everything else in them stays 0.
    static void fill();

private:
    static const Creature kTable[kCount + 1];
};
