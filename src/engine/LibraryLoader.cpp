/*
 * Wraps SDL's shared-object calls so that a failure comes back as a null pointer with a readable
 * sentence in `why`, which a success leaves untouched.
 */
#include "engine/LibraryLoader.h"

#include <SDL_loadso.h>

namespace eng {

void* LibraryLoader::open(const char* soname, const char* library, std::string& why) {
    void* lib = SDL_LoadObject(soname);
    if (!lib) why = std::string(library) + " cannot be loaded: " + SDL_GetError();
    return lib;
}

void* LibraryLoader::find(void* lib, const char* library, const char* name, std::string& why) {
    void* f = lib ? SDL_LoadFunction(lib, name) : nullptr;
    if (!f) why = std::string(library) + " has no " + name;
    return f;
}

}  // namespace eng
