#pragma once
#include <SDL_loadso.h>

#include <string>

// The SDL add-on libraries loaded at run time rather than with the program (engine/ImageLibrary,
// engine/MixerLibrary): opening one and taking its functions, with the reason in `why` when either
// is not there.
namespace eng::sdlload {

inline void* open(const char* soname, const char* library, std::string& why) {
    void* lib = SDL_LoadObject(soname);
    if (!lib) why = std::string(library) + " cannot be loaded: " + SDL_GetError();
    return lib;
}

// The function `name`, typed as its slot.
template <class F>
bool bind(void* lib, const char* library, const char* name, F& slot, std::string& why) {
    slot = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    if (!slot) why = std::string(library) + " has no " + name;
    return slot != nullptr;
}

}  // namespace eng::sdlload
