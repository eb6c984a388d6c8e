/*
 * Loads SDL_mixer on the first get() and keeps the outcome, good or bad, for the life of the
 * process, so a failed load is not tried again.
 */
#include "engine/MixerLibrary.h"

#include <string>

namespace {

std::string gWhy;

const MixerLibrary* open() {
    static MixerLibrary table;
    [[maybe_unused]] const char* library = "SDL_mixer";
    // The soname the development package links against.
    const bool ok = eng::LibraryLoader::load("libSDL2_mixer-2.0.so.0", library, gWhy,
                                             [&]([[maybe_unused]] void* lib, [[maybe_unused]] std::string& why) {
                                                 MOFU_MIXER_LIBRARY(MOFU_LIBRARY_BIND)
                                                 return true;
                                             });
    // Binding stops at the first absent function and may leave the table half filled, so callers
    // get null instead.
    return ok ? &table : nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::get() {
    static const MixerLibrary* mix = open();
    return mix;
}

const char* MixerLibrary::why() {
    get();
    return gWhy.c_str();
}
