#include "engine/MixerLibrary.h"

#include <SDL_mixer.h>

// In a browser SDL_mixer is linked into the program (the page has no libraries to load at run time),
// built with WAV only: the game's sounds are WAVs it makes itself.
const MixerLibrary* MixerLibrary::get() {
    static const MixerLibrary mix{&Mix_OpenAudioDevice, &Mix_QuerySpec, &Mix_AllocateChannels, &Mix_CloseAudio,
                                  &Mix_Quit,           &Mix_QuickLoad_RAW, &Mix_LoadWAV_RW,     &Mix_FreeChunk,
                                  &Mix_PlayChannel,    &Mix_HaltChannel, &Mix_LoadMUS_RW,     &Mix_FreeMusic,
                                  &Mix_PlayMusic,      &Mix_HaltMusic};
    return &mix;
}

const char* MixerLibrary::why() { return ""; }
