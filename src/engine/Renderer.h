#pragma once
#include <memory>
#include <string>

struct SDL_Renderer;

namespace eng {

// Draws the live objects (sprites and labels, back to front) through an SDL renderer: the window's,
// or a software renderer on a surface for headless screenshots. Textures for pictures and texts are
// cached per renderer.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* target);  // does not take ownership
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears and draws one frame at the target's output size (the camera follows that size).
    void draw();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
