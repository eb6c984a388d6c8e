#pragma once
#include "engine/Geometry.h"

namespace eng {

// The portrait canvas: 1080 units wide, origin at the centre, y up; its height follows the screen's aspect.
class Camera {
public:
    // Where a picture of the given aspect sits in an output: as large as fits, centred, with bars
    // on the two sides left over (letterbox or pillarbox). Sizes of 0 or less give the whole output.
    struct View {
        int x = 0, y = 0, w = 0, h = 0;
    };
    static View fit(int outW, int outH, int picW, int picH);
    // The portrait shape a window keeps: the asked size when it is portrait, else 9 : 16.
    static View portrait(int askedW, int askedH);

    static constexpr float kWidth = 1080.0f;
    static void setScreen(int widthPx, int heightPx);
    static int screenWidth() { return w_; }
    static int screenHeight() { return h_; }
    static float worldHeight() { return kWidth * static_cast<float>(h_) / static_cast<float>(w_); }
    static float pixelsPerUnit() { return static_cast<float>(w_) / kWidth; }
    static Vec2 screenToWorld(Vec2 px);
    static Vec2 worldToScreen(Vec2 world);
    static void reset();

private:
    static int w_;
    static int h_;
};

}  // namespace eng
