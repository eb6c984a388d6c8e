/*
 * Loads SDL_image at run time and shares one table of its function pointers. The first get() runs
 * open() and keeps the outcome, success or failure, so a failed load is not tried again. writePng
 * goes through that table and turns either kind of failure, no library or no file written, into
 * text.
 */
#include "engine/ImageLibrary.h"

#include <SDL_image.h>

#include <string>

#include "engine/SdlLoad.h"

namespace {

// Filled while open() runs inside get(), which is why why() calls get() before reading it.
std::string gWhy;

template <class F>
bool bind(void* lib, const char* name, F& slot) {
    return eng::sdlload::bind(lib, "SDL_image", name, slot, gWhy);
}

const ImageLibrary* open() {
    // The soname the development package links against.
    void* lib = eng::sdlload::open("libSDL2_image-2.0.so.0", "SDL_image", gWhy);
    if (!lib) return nullptr;
    static ImageLibrary img;
    decltype(&IMG_Init) init = nullptr;
    const bool ok = bind(lib, "IMG_Init", init) && bind(lib, "IMG_SavePNG", img.savePng) &&
                    bind(lib, "IMG_Load", img.load);
    if (!ok) return nullptr;  // kept loaded: a library without these is not one to unload halfway
    // IMG_Init returns a mask of formats, so only the PNG bit is tested.
    if ((init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        gWhy = std::string("SDL_image cannot read PNG: ") + SDL_GetError();
        return nullptr;
    }
    return &img;
}

}  // namespace

const ImageLibrary* ImageLibrary::get() {
    static const ImageLibrary* img = open();
    return img;
}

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
