#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace eng {
class Object;
}

// The board controller: one per board scene. It lays the tiles out in a spiral, hides the creatures,
// runs the game's state machine and writes the result that the flush books. Tiles, pieces and the
// result screen talk to it only through the class-wide fields below.
class Game_mgr : public eng::Component {
public:
    // The board. Indexes into hit/brank are [column][row], 1..N used.
    static float end;  // half the board's extent; shrinks during the layout, get_end restores it
    static float x, y;  // layout cursor, board units
    static int mofu_num;
    static int num_x, num_y;
    static int count_mof;
    static int size;
    static int hit[20][20];
    static int brank[20][20];
    static int neko[20];
    static int hex[20];
    static float nekoz[10][2];
    static bool neko_b[20];

    // The game.
    static int sta;
    static int bullet;
    static int reword;
    static int reword_true;

    // Versus only; kept here so the tiles and pieces can test them in both modes.
    static int user[6];
    static int turn;
    static int targetx[5];
    static int targety[5];
    static int vspoint[2];

    // Per board scene.
    int space = 0;
    int move = -1;
    int count = 0;
    int error = 0;
    eng::Object* bullet_s = nullptr;
    eng::Object* start_s = nullptr;  // the scene's "start" label
    eng::Object* result = nullptr;
    eng::Object* reword_s = nullptr;
    eng::Object* vol = nullptr;
    eng::Object* exp = nullptr;

    void start() override;
    void step() override;

    static void get_end();
    void next();
    void Get_hit();
    void init1();
    void init2();

    // Board side of the current game: the chosen creature's in collect mode, 9 in versus mode.
    static int side();
    static int spaceFor(int n);
    static int sizeFor(int n);
    // Cells of a creature's shape relative to its anchor (column, row; rows grow upwards), anchor first.
    static std::vector<std::pair<int, int>> shape(int id);
    // Creature id being collected, 0 when the selection is unusable.
    static int stage();
    // Versus: the chosen opponent's and the player's creature of team slot 1..5, 0 when unusable.
    static int opponent(int i);
    static int mine(int i);
    // Both teams complete with creatures the catalogue knows, against an opponent slot 1..4.
    static bool teamsUsable();

private:
    void sceneStart();
    void layoutStep();
    void createTile();
    void createPieces();
    void showResult();
    void showVersusResult();
    void resetHit();
    void labels();
    bool started_ = false;
};
