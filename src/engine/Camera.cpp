#include "engine/Camera.h"

namespace eng {

int Camera::w_ = 540;
int Camera::h_ = 960;

void Camera::setScreen(int widthPx, int heightPx) {
    if (widthPx > 0 && heightPx > 0) {
        w_ = widthPx;
        h_ = heightPx;
    }
}

Vec2 Camera::screenToWorld(Vec2 px) {
    float k = 1.0f / pixelsPerUnit();
    return Vec2{(px.x - w_ * 0.5f) * k, (h_ * 0.5f - px.y) * k};
}

Vec2 Camera::worldToScreen(Vec2 world) {
    float k = pixelsPerUnit();
    return Vec2{w_ * 0.5f + world.x * k, h_ * 0.5f - world.y * k};
}

void Camera::reset() {
    w_ = 540;
    h_ = 960;
}

}  // namespace eng
