// The painter's shapes: the area they cover, clipping at the picture's edges, straight-alpha blending.
#include "engine/Paint.h"

#include <gtest/gtest.h>

using eng::Color;
using eng::Image;
using eng::Paint;

TEST(PaintTest, FilledCircleCoversItsArea) {
    for (float r : {5.0f, 17.5f, 60.0f}) {
        Image img(160, 160);
        Paint p(img);
        p.circle(80, 80, r, Color{1, 0, 0, 1});
        double covered = 0;
        // Summing alpha as a fraction counts a partly covered edge pixel as part of a pixel.
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) covered += img.at(x, y)[3] / 255.0;
        // The tolerance is 2% of the area plus 2 pixels: at radius 5 the area is 78.5 and the sum
        // may be off by about 3.6.
        EXPECT_NEAR(covered, 3.14159265 * r * r, 3.14159265 * r * r * 0.02 + 2) << "radius " << r;
        EXPECT_EQ(img.at(80, 80)[0], 255);
        EXPECT_EQ(img.at(static_cast<int>(80 + r + 2), 80)[3], 0) << "nothing outside the edge";
    }
}

TEST(PaintTest, ShapesPartlyOutsideAreClipped) {
    Image img(40, 30);
    Paint p(img);
    p.circle(-5, -5, 20, Color{0, 0, 1, 1});
    p.roundRect(30, 20, 400, 400, 8, Color{0, 1, 0, 1});
    p.line(-100, 15, 200, 15, 3, Color{1, 1, 1, 1});
    p.star(39, 0, 30, 10, 5, 0, Color{1, 1, 0, 1});
    p.draw(img, -20, -20, 100, 100);
    // This corner lies about 7.1 from the circle's centre at (-5, -5), well within its radius of
    // 20.
    EXPECT_GT(img.at(0, 0)[3], 0);
    EXPECT_GT(img.at(39, 29)[3], 0);
}

TEST(PaintTest, BlendingOverHalfTransparentKeepsStraightAlpha) {
    Image img(1, 1);
    Paint p(img);
    p.blendPixel(0, 0, Color{1, 0, 0, 0.5f});
    EXPECT_EQ(img.at(0, 0)[0], 255) << "straight alpha: the colour is not darkened by its own alpha";
    EXPECT_NEAR(img.at(0, 0)[3], 128, 1);
    p.blendPixel(0, 0, Color{0, 0, 1, 0.5f});
    // Half blue over half red: alpha 0.75, colour two parts blue to one part red.
    EXPECT_NEAR(img.at(0, 0)[3], 191, 1);
    // Blue supplies 0.5 of the 0.75 alpha, so 255 * 0.5 / 0.75 = 170; red keeps 0.5 * 0.5 = 0.25,
    // so 255 * 0.25 / 0.75 = 85.
    EXPECT_NEAR(img.at(0, 0)[2], 170, 2);
    EXPECT_NEAR(img.at(0, 0)[0], 85, 2);
}
