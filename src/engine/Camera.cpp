/*
 * Maps points between screen pixels and the world canvas, and fits pictures into outputs. The
 * stored screen size drives both mappings, which share one scale for both axes and flip y; fit and
 * portrait use only their arguments.
 */
#include "engine/Camera.h"

#include <algorithm>

namespace eng {

// reset() repeats this 540 by 960, so change both together.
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

Camera::View Camera::fit(int outW, int outH, int picW, int picH) {
    if (outW <= 0 || outH <= 0) return {};
    if (picW <= 0 || picH <= 0) return {0, 0, outW, outH};
    // Integer cross-multiplication: the side that limits is exact, the other rounds down.
    View v;
    // For a 9 by 16 picture in 1000 by 1000, 16000 exceeds 9000, so height limits: h = 1000, w =
    // 562, x = 219.
    if (static_cast<long long>(outW) * picH <= static_cast<long long>(outH) * picW) {
        v.w = outW;
        v.h = static_cast<int>(static_cast<long long>(outW) * picH / picW);
    } else {
        v.h = outH;
        v.w = static_cast<int>(static_cast<long long>(outH) * picW / picH);
    }
    // A very thin picture can round down to 0; keep one pixel.
    v.w = std::max(1, v.w);
    v.h = std::max(1, v.h);
    v.x = (outW - v.w) / 2;
    v.y = (outH - v.h) / 2;
    return v;
}

Camera::View Camera::portrait(int askedW, int askedH) {
    if (askedW > 0 && askedH >= askedW) return {0, 0, askedW, askedH};
    return {0, 0, 9, 16};
}

void Camera::reset() {
    w_ = 540;
    h_ = 960;
}

}  // namespace eng
