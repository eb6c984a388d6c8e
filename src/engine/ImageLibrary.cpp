/*
 * Loads SDL_image on first use and keeps the outcome for the rest of the run, so a failed load is
 * not tried again.
 */
#include "engine/ImageLibrary.h"

#include <string>

namespace {

std::string gWhy;

const ImageLibrary* open() {
    static ImageLibrary table;
    [[maybe_unused]] const char* library = "SDL_image";
    // The soname the development package links against.
    const bool ok = eng::LibraryLoader::load("libSDL2_image-2.0.so.0", library, gWhy,
                                             [&]([[maybe_unused]] void* lib, [[maybe_unused]] std::string& why) {
                                                 MOFU_IMAGE_LIBRARY(MOFU_LIBRARY_BIND)
                                                 return true;
                                             });
    if (!ok) return nullptr;
    // IMG_Init returns a bit mask of formats, so the PNG bit is tested by itself.
    if ((table.init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        gWhy = std::string("SDL_image cannot read PNG: ") + SDL_GetError();
        return nullptr;
    }
    return &table;
}

}  // namespace

const ImageLibrary* ImageLibrary::get() {
    // Initialising a local static makes threads that arrive together wait for one open() call.
    static const ImageLibrary* img = open();
    return img;
}

// Calls get() first, so the load has been tried before its reason is read.
const char* ImageLibrary::why() {
    get();
    return gWhy.c_str();
}

std::string ImageLibrary::writePng(SDL_Surface* s, const std::string& path) {
    const ImageLibrary* img = get();
    if (!img) return why();
    if (img->savePng(s, path.c_str()) != 0) return SDL_GetError();
    return {};
}
