#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/LibraryLoader.h"

// SDL_image, loaded the first time a PNG file is written or read rather than with the program: its
// codecs (TIFF, WebP, JPEG and their compressors) are a dozen libraries whose loading and linking
// every start would pay in time and memory, while a player's window only ever reads and writes files
// for a screenshot. Only the functions the game calls.
#define MOFU_IMAGE_LIBRARY(X) \
    X(init, IMG_Init)         \
    X(savePng, IMG_SavePNG)   \
    X(load, IMG_Load)

class ImageLibrary {
public:
    // The library, set up for PNG once; nullptr, with the reason in why(), when it is not installed.
    // Thread-safe.
    static const ImageLibrary* get();
    static const char* why();
    // Writes the surface as a PNG file: "" when written, else why not.
    static std::string writePng(SDL_Surface* s, const std::string& path);

    // savePng: 0 when written, else SDL_GetError() says why; load: nullptr, and SDL_GetError() says why.
    MOFU_IMAGE_LIBRARY(MOFU_LIBRARY_SLOT)
};
