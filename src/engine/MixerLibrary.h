#pragma once
#include <SDL_mixer.h>

// SDL_mixer, loaded by the window's sound thread rather than with the program: with its codecs
// (FluidSynth, GLib, Ogg, FLAC, MP3, Opus, JACK and theirs) it is some twenty libraries, and loading
// them took 9-11 ms on the way to the first frame. Headless runs never load it. Only the functions
// the game calls.
class MixerLibrary {
public:
    // The library; nullptr, with the reason in why(), when it is not installed. Thread-safe.
    static const MixerLibrary* get();
    static const char* why();

    // Each typed as the header declares it.
    decltype(&Mix_OpenAudioDevice) openAudioDevice;
    decltype(&Mix_QuerySpec) querySpec;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_Quit) quit;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw;
    decltype(&Mix_LoadWAV_RW) loadWavRw;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_PlayChannel) playChannel;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_LoadMUS_RW) loadMusRw;
    decltype(&Mix_FreeMusic) freeMusic;
    decltype(&Mix_PlayMusic) playMusic;
    decltype(&Mix_HaltMusic) haltMusic;
};
