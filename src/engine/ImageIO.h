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
    // The picture scaled to w x h with a proper filter (every source pixel counts when shrinking, so a
    // fine fur grain does not shimmer) and slightly sharpened; alpha is weighted so edges keep their
    // colour. An empty image when a size is not positive.
    static Image resized(const Image& img, int w, int h);
};

}  // namespace eng
