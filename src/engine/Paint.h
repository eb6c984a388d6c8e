#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace eng {

// A small software painter for the game's own art: anti-aliased shapes, per-pixel shaders, noise
// and scaled blits, all blended "over" onto a straight-alpha picture. Coordinates are pixels with
// (0, 0) at the top-left corner of the top-left pixel; shapes outside the picture are clipped.
class Paint {
public:
    explicit Paint(Image& target) : img_(target) {}
    Image& image() { return img_; }

    void clear(Color c);
    // Source-over of one pixel; `cover` scales the colour's alpha (anti-aliasing, fades).
    void blendPixel(int x, int y, Color c, float cover = 1.0f);

    // `soft` is the width in pixels over which an edge fades out: 1 is a crisp anti-aliased edge,
    // larger values give blurred shapes (shadows, glows).
    void circle(float cx, float cy, float r, Color c, float soft = 1.0f);
    void ellipse(float cx, float cy, float rx, float ry, Color c, float soft = 1.0f, float angleDeg = 0.0f);
    void ring(float cx, float cy, float r, float width, Color c, float soft = 1.0f);
    void roundRect(float x0, float y0, float x1, float y1, float radius, Color c, float soft = 1.0f);
    // A stroke with round ends.
    void line(float x0, float y0, float x1, float y1, float width, Color c, float soft = 1.0f);
    void polygon(const std::vector<Vec2>& pts, Color c);
    void star(float cx, float cy, float rOuter, float rInner, int points, float rotDeg, Color c);

    // Any shape: `sdf` gives the signed distance of a pixel centre to the shape's edge (negative
    // inside); `colour` its colour there (alpha multiplies the edge coverage). `x0..y1` bound the work.
    void fillSdf(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                 const std::function<Color(float, float)>& colour, float soft = 1.0f);
    // Paints `f` (colour with coverage in alpha) over every pixel of the box.
    void shade(int x0, int y0, int x1, int y1, const std::function<Color(float, float)>& f);
    void verticalGradient(Color top, Color bottom);

    // Draws `src` scaled into the box (x, y, w, h), smoothly (ImageIO::resized's Smooth filter).
    void draw(const Image& src, float x, float y, float w, float h, float opacity = 1.0f);

    // Value noise in 0..1, smooth between integer lattice points; fbm sums octaves of it.
    static float noise(float x, float y, std::uint32_t seed);
    static float fbm(float x, float y, std::uint32_t seed, int octaves = 4);
    static float smoothstep(float e0, float e1, float x);
    static Color mix(Color a, Color b, float t);
    // Multiplies the colour: f < 1 darkens; f > 1 moves it towards white.
    static Color tone(Color c, float f);
    static Color withAlpha(Color c, float a) { return Color{c.r, c.g, c.b, a}; }

    // Signed distances (negative inside).
    static float sdCircle(float px, float py, float cx, float cy, float r);
    static float sdEllipse(float px, float py, float cx, float cy, float rx, float ry);
    static float sdRoundRect(float px, float py, float x0, float y0, float x1, float y1, float radius);
    static float sdSegment(float px, float py, float x0, float y0, float x1, float y1);

private:
    Image& img_;
};

}  // namespace eng
