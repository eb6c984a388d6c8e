#pragma once
#include <SDL.h>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

// SDL_mixer, loaded by the window's sound thread rather than with the program: with its codecs
// (FluidSynth, GLib, Ogg, FLAC, MP3, Opus, JACK and theirs) it is some twenty libraries, and loading
// them took 9-11 ms on the way to the first frame. Headless runs never load it. Only the functions
// the game calls.
class MixerLibrary {
public:
    // The library; nullptr, with the reason in why(), when it is not installed. Thread-safe.
    static const MixerLibrary* get();
    static const char* why();

    int (*openAudioDevice)(int frequency, Uint16 format, int channels, int chunkSize, const char* device,
                           int allowedChanges);
    int (*querySpec)(int* frequency, Uint16* format, int* channels);
    int (*allocateChannels)(int count);
    void (*closeAudio)();
    void (*quit)();
    Mix_Chunk* (*quickLoadRaw)(Uint8* mem, Uint32 len);
    Mix_Chunk* (*loadWavRw)(SDL_RWops* src, int freeSrc);
    void (*freeChunk)(Mix_Chunk* chunk);
    int (*playChannel)(int channel, Mix_Chunk* chunk, int loops);
    int (*haltChannel)(int channel);
    Mix_Music* (*loadMusRw)(SDL_RWops* src, int freeSrc);
    void (*freeMusic)(Mix_Music* music);
    int (*playMusic)(Mix_Music* music, int loops);
    int (*haltMusic)();
};
