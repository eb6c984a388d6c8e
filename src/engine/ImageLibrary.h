#pragma once
#include <SDL.h>

#include <string>

// SDL_image, loaded the first time a PNG file is written or read rather than with the program: its
// codecs (TIFF, WebP, JPEG and their compressors) are a dozen libraries whose loading and linking
// cost every start about 4 ms and 2 MB, while a player's window only ever reads and writes files
// for a screenshot. Only the functions the game calls.
class ImageLibrary {
public:
    // The library, set up for PNG once; nullptr, with the reason in why(), when it is not installed.
    // Thread-safe.
    static const ImageLibrary* get();
    static const char* why();
    // Writes the surface as a PNG file: "" when written, else why not.
    static std::string writePng(SDL_Surface* s, const std::string& path);

    int (*savePng)(SDL_Surface*, const char*);  // 0 when written; else SDL_GetError() says why
    SDL_Surface* (*load)(const char*);          // nullptr: SDL_GetError() says why
};
