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

    // Clears and draws one frame. The picture fills the target's output, or, once a picture shape is
    // set, the largest part of the output of that shape, centred, with quiet bars around it; the
    // camera follows the size of what the picture covers.
    void draw();
    void setPictureShape(int w, int h);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
