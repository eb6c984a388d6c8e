#pragma once
#include "engine/Geometry.h"

namespace eng {

// The portrait canvas: 1080 units wide, origin at the centre, y up; its height follows the screen's aspect.
class Camera {
public:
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
