#pragma once
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

// A colour as fractions 0..1. Game code mostly thinks in 8-bit values, hence rgba().
// Alpha above 1 is allowed (a fading sparkle starts at 1.3) and draws as fully opaque.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color rgba(int r8, int g8, int b8, int a8 = 255) {
        return Color{r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
    bool operator==(const Color&) const = default;
};

// 2D affine transform: world = M * local (+ translation).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx ; y' = b x + d y + ty

    static Affine trs(Vec2 t, float degrees, Vec2 s) {
        // Nearly every object is upright: the same numbers as cos(0) = 1 and sin(0) = 0 give, without
        // the trigonometry (a tap tests every touch area's transform, a frame draws every sprite's).
        if (degrees == 0 && !std::signbit(degrees)) return Affine{s.x, 0.0f * s.x, -0.0f * s.y, s.y, t.x, t.y};
        float r = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return Affine{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    Affine operator*(const Affine& o) const {
        return Affine{a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                      b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return Vec2{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool invertible() const { return std::fabs(a * d - b * c) > 1e-12f; }
    Vec2 applyInverse(Vec2 p) const {
        float det = a * d - b * c;
        float x = p.x - tx, y = p.y - ty;
        return Vec2{(d * x - c * y) / det, (-b * x + a * y) / det};
    }
};

}  // namespace eng
