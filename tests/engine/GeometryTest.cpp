#include "engine/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using eng::Affine;
using eng::Vec2;

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// An upright object skips the trigonometry: its transform must be the very numbers the general
// formula gives at 0 degrees, signed zeros, infinities and NaNs included.
TEST(GeometryTest, UprightTransformIsTheGeneralOneAtZeroDegrees) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec2 scales[] = {{1, 1}, {0.37f, 2.5f}, {-1, 1}, {0, -0.0f}, {inf, -inf}, {nan, 3}};
    for (Vec2 s : scales) {
        const Vec2 t{12.5f, -3};
        const float r = 0.0f * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        const Affine want{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
        const Affine got = Affine::trs(t, 0.0f, s);
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        EXPECT_TRUE(sameBits(got.a, want.a) && sameBits(got.b, want.b) && sameBits(got.c, want.c) &&
                    sameBits(got.d, want.d) && sameBits(got.tx, want.tx) && sameBits(got.ty, want.ty));
    }
    // Minus zero degrees takes the general path: sin(-0) is -0.
    const Affine neg = Affine::trs({0, 0}, -0.0f, {1, 1});
    EXPECT_TRUE(std::signbit(neg.b));
    // A turned object still turns.
    const Vec2 p = Affine::trs({0, 0}, 90, {1, 1}).apply({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
}

}  // namespace
