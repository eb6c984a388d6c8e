#pragma once
#include <string>

#include "engine/Image.h"

struct SDL_Surface;

namespace eng {

// PNG files through SDL_image. Both calls throw std::runtime_error with the path and SDL's reason
// when the file cannot be written or read (missing, truncated, not a picture).
class ImageIO {
public:
    static void savePng(const Image& img, const std::string& path);
    static Image loadPng(const std::string& path);
    // Takes ownership of `surface` (freed here) and returns its pixels as RGBA; an empty image when
    // `surface` is null or cannot be converted.
    static Image fromSurface(SDL_Surface* surface);
    // How a picture is scaled. Sharp: Catmull-Rom, slightly sharpened, for a texture drawn again by
    // the renderer (every source pixel counts when shrinking, so a fine fur grain does not shimmer).
    // Smooth: the mean of the pixels covered when shrinking and linear between pixels when growing,
    // for pictures painted into another one (emoji into a text, art into art), which are not blurred
    // again afterwards.
    enum class Filter { Sharp, Smooth };
    // The picture scaled to w x h by stb_image_resize, the game's one resizer; alpha is weighted so
    // edges keep their colour. An empty image when a size is not positive.
    static Image resized(const Image& img, int w, int h, Filter filter = Filter::Sharp);
};

}  // namespace eng
