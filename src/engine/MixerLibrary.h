#pragma once
#include <SDL_mixer.h>

#include "engine/LibraryLoader.h"

// SDL_mixer, loaded by the window's sound thread rather than with the program: with its codecs
// (FluidSynth, GLib, Ogg, FLAC, MP3, Opus, JACK and theirs) it is some twenty libraries, and loading
// them held up the first frame. Headless runs never load it. Only the functions
// the game calls.
#define MOFU_MIXER_LIBRARY(X)                 \
    X(openAudioDevice, Mix_OpenAudioDevice)   \
    X(querySpec, Mix_QuerySpec)               \
    X(allocateChannels, Mix_AllocateChannels) \
    X(closeAudio, Mix_CloseAudio)             \
    X(quit, Mix_Quit)                         \
    X(quickLoadRaw, Mix_QuickLoad_RAW)        \
    X(loadWavRw, Mix_LoadWAV_RW)              \
    X(freeChunk, Mix_FreeChunk)               \
    X(playChannel, Mix_PlayChannel)           \
    X(haltChannel, Mix_HaltChannel)           \
    X(loadMusRw, Mix_LoadMUS_RW)              \
    X(freeMusic, Mix_FreeMusic)               \
    X(playMusic, Mix_PlayMusic)               \
    X(haltMusic, Mix_HaltMusic)               \
    X(fadeOutMusic, Mix_FadeOutMusic)         \
    X(volume, Mix_Volume)                     \
    X(volumeMusic, Mix_VolumeMusic)           \
    X(setPostMix, Mix_SetPostMix)

class MixerLibrary {
public:
    // The library; nullptr, with the reason in why(), when it is not installed. Thread-safe.
    static const MixerLibrary* get();
    static const char* why();

    MOFU_MIXER_LIBRARY(MOFU_LIBRARY_SLOT)
};
