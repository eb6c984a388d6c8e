#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Geometry.h"

// One creature of the player's versus team while it is being hidden: placed at random or dragged by
// the player, it snaps to the 9 x 9 board, checks every frame that its cells are free, and when the
// battle is set up turns into the board's creature piece where it lies.
class Neko_Arr : public eng::Component {
public:
    int num = 0;       // 11..15; team slot num - 10
    int x = 0, y = 0;  // grid position; the anchor cell is (x + 5, y + 5)
    eng::Vec3 tmp{};   // local position inside "C_UI2"
    eng::Vec3 size{38, 38, 0};
    eng::Vec3 screenPoint{}, offset{};
    int sta = 0;  // 0 not yet placed, 1 placed (checked every frame)
    std::vector<eng::Object*> outlines;  // one a cell of the shape, children of the piece
    long long placedFrame = 0;           // when it was last snapped onto the board

    void start() override;
    void step() override;
    void press(eng::Vec2 p) override;
    void drag(eng::Vec2 p) override;
    void release(eng::Vec2 p) override;

    // Snaps x and y so the whole shape stays on the board, moves the picture there and marks the piece
    // placed but not yet tested.
    void adj();
    // True when every cell of the shape is on the board and free; then claims the cells in the table.
    bool fits();

    int slot() const { return num >= 11 && num <= 15 ? num - 10 : 0; }
    // Lay on the board before `p`: snapped in an earlier frame, or in the same one with a lower number.
    bool placedBefore(const Neko_Arr& p) const {
        return placedFrame != p.placedFrame ? placedFrame < p.placedFrame : num < p.num;
    }
    int creature() const;  // the team's creature id for this piece, 0 when the slot is unusable

    static int numFromName(const std::string& name);
    // Nearest integer, halves to the even neighbour.
    static int roundHalfEven(float v);
    static void registerResource();

private:
    void becomePiece();
    void placeOutlines();
};
