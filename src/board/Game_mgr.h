#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "state/BoardState.h"

namespace eng {
class Object;
}

// The board controller: one per board scene. It lays the tiles out in a spiral, hides the creatures,
// runs the game's state machine and writes the result that the flush books. Tiles, pieces and the
// result screen talk to it only through the class-wide fields below and the game's (BoardState:
// `sta`, `bullet`, `reword`, `reword_true`), which the flush reads from below the board.
class Game_mgr : public eng::Component, public BoardState {
public:
    // The board. Indexes into hit/brank are [column][row], 1..N used.
    static float end;   // half the board's extent; shrinks during the layout, get_end restores it
    static float x, y;  // layout cursor, board units
    static int mofu_num;         // offset from board units to cell indices
    static int num_x, num_y;     // cell of the tile being created
    static int count_mof;        // tiles created this game; also the newest tile's drawing order
    static int size;             // scale of a tile, by board side
    static int hit[20][20];      // what hides under each cell: a slot, a hiding piece 11..15, -1 blank
    static int brank[20][20];    // versus: -1 under each blank tile, else 0
    static int neko[20];         // creature id of each slot
    static int hex[20];          // cells of each slot's creature still covered; 0 is found
    static float nekoz[10][2];   // centre of each slot's creature, board units
    static bool neko_b[20];      // the slot's creature has been uncovered completely

    // Versus only; kept here so the tiles and pieces can test them in both modes.
    static int user[6];      // state of hiding piece 11..15 at index 1..5
    static int turn;         // 0 the player may tap; counts frames after a tap until the opponent's
    static int targetx[5];   // the opponent's target slots: cells where its taps showed a hint,
    static int targety[5];   //   (0, 0) free
    static int vspoint[2];   // points left: [0] the player's, [1] the opponent's
    // Frames left of the turn banner's nudge: a tap while the opponent is choosing is answered by a
    // soft sound and a pulse of "あいてのばん" instead of vanishing.
    static int nudge;
    static constexpr int kNudgeFrames = 24;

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
    eng::Object* turn_s = nullptr;   // versus: whose turn it is
    eng::Object* foe_s = nullptr;    // versus: the opponent's name
    eng::Object* found_s = nullptr;  // result: what was found, or what the opponent took
    eng::Object* lost[6]{};          // result, versus: pictures of the player's creatures taken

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
    void turnLabels();
    void showLost();
    static constexpr float kLostPx = 90, kLostStep = 110;
    static constexpr float kFoeSize = 44, kFoeWidth = 300;
    void showVersusResult();
    void resetHit();
    void labels();
    bool started_ = false;
};
