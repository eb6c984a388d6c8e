#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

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

    // A window's renderer: it never makes a picture itself. A frame whose pictures are not all made
    // (by the workers) and uploaded is not drawn; it asks for them first and returns false, so the
    // previous frame stays on screen. Uploaded pictures give their pixels back to the assets.
    void setWindowMode(bool on);
    // Texture uploads and label composing allowed in one frame before the rest wait for the next
    // (window mode). After a held frame the picture on screen is standing still anyway, so the next
    // takes most of a frame's time instead of leaving it unused.
    static constexpr double kUploadBudgetUs = 4000;
    static constexpr double kHeldBudgetUs = 11000;

    // Clears and draws one frame at the target's output size (the camera follows that size). False
    // when the frame was held (window mode) and nothing was drawn.
    bool draw();

    // Texture changes in the last frame drawn: draws of one texture are drawn together wherever that
    // changes no pixel, as each change costs the renderer's driver time and memory.
    int textureChanges() const;
    // Labels composed into textures since this renderer was made (a zoom must not compose again).
    int composeCount() const;
    // The size of the texture made for a picture, {0, 0} when there is none yet. In window mode it is
    // no bigger than the largest size the picture has been drawn at.
    std::pair<int, int> textureSize(const std::string& picture) const;
    // Window mode: past this many bytes of pictures' textures, those no live object has wanted for
    // kIdleFrames go, the longest idle first; a texture in use never goes. Kept, every texture of a
    // long play stays (dialog panels seen once, the title's art), well past what one screen and the
    // next need. Twenty seconds idle spares the board's art through a short visit to the menu, and
    // the menu's through a game.
    static constexpr std::size_t kTextureBudgetBytes = 8u << 20;
    static constexpr int kIdleFrames = 1200;
    std::size_t textureBytes() const;
    // Once a picture shape is set, a frame covers the largest part of the output of that shape,
    // centred, with quiet bars around it; the camera follows the size of what the picture covers.
    void setPictureShape(int w, int h);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
