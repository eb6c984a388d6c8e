#pragma once

// The player class, raised by games played. A versus game counts three times.
class PlayerClass {
public:
    static constexpr int kCount = 8;

    // game_col + 3 x game_ver, in 64 bits so that no stored counts can overflow it.
    static long long value(int game_col, int game_ver);
    // 0 "しんじん" .. 7 "もふもふの極み".
    static int index(long long value);
    static const char* name(long long value);
    static int cap(long long value);  // the ownership cap neko_max: 10 .. 80

private:
    struct Row {
        long long upTo;  // highest class value of the class
        const char* name;
        int cap;
    };
    static const Row kTable[kCount];
};
