/*
 * Loads SDL_mixer at run time and gives callers one shared table of its functions, or null when
 * the load fails. The first get() does the work and its outcome is kept for the rest of the run.
 */
#include "engine/MixerLibrary.h"

#include <SDL.h>

#include <string>

#include "engine/SdlLoad.h"

namespace {

std::string gWhy;

template <class F>
bool bind(void* lib, const char* name, F& slot) {
    return eng::sdlload::bind(lib, "SDL_mixer", name, slot, gWhy);
}

const MixerLibrary* open() {
    // The soname the development package links against.
    void* lib = eng::sdlload::open("libSDL2_mixer-2.0.so.0", "SDL_mixer", gWhy);
    if (!lib) return nullptr;
    static MixerLibrary mix;
    // The chain stops at the first function that cannot be bound, and a partly filled table is
    // never handed out.
    const bool ok = bind(lib, "Mix_OpenAudioDevice", mix.openAudioDevice) &&
                    bind(lib, "Mix_QuerySpec", mix.querySpec) &&
                    bind(lib, "Mix_AllocateChannels", mix.allocateChannels) &&
                    bind(lib, "Mix_CloseAudio", mix.closeAudio) && bind(lib, "Mix_Quit", mix.quit) &&
                    bind(lib, "Mix_QuickLoad_RAW", mix.quickLoadRaw) && bind(lib, "Mix_LoadWAV_RW", mix.loadWavRw) &&
                    bind(lib, "Mix_FreeChunk", mix.freeChunk) && bind(lib, "Mix_PlayChannel", mix.playChannel) &&
                    bind(lib, "Mix_HaltChannel", mix.haltChannel) && bind(lib, "Mix_LoadMUS_RW", mix.loadMusRw) &&
                    bind(lib, "Mix_FreeMusic", mix.freeMusic) && bind(lib, "Mix_PlayMusic", mix.playMusic) &&
                    bind(lib, "Mix_HaltMusic", mix.haltMusic);
    return ok ? &mix : nullptr;  // kept loaded: a library without these is not one to unload halfway
}

}  // namespace

const MixerLibrary* MixerLibrary::get() {
    // A local static is initialised once; threads arriving meanwhile wait for open() to finish.
    static const MixerLibrary* mix = open();
    return mix;
}

const char* MixerLibrary::why() {
    get();
    // The text no longer changes once get() has returned, so the pointer stays usable.
    return gWhy.c_str();
}
