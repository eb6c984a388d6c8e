#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// One-shot clips and one music source. Recent plays are recorded (headless runs hear nothing, but a
// test can check what would have sounded); a backend with a sound device plays it too.
class Audio {
public:
    struct Play {
        long long frame;
        std::string clip;
    };
    struct Sink {
        std::function<void(const std::string&)> play;
        std::function<void(const std::string&, bool loop)> music;
        std::function<void()> stopMusic;
        std::function<void(int ms)> fadeOutMusic;
        std::function<void(int music, int effects)> volumes;  // each 0..kVolumeSteps
    };

    // A clip asked for again in the same frame is not played again: twenty cards landing together
    // are one landing, not twenty voices adding up. At most kVoicesPerFrame new voices a frame.
    static void play(const std::string& clip);
    static void playMusic(const std::string& clip, bool loop = true);
    static void stopMusic();
    // The music fades out over `ms` instead of stopping mid-note; it counts as stopped at once.
    static void fadeOutMusic(int ms);
    static int playCount(const std::string& clip);
    // The player's levels for music and for sound effects, 0 (silent) to kVolumeSteps (full).
    static void setVolumes(int music, int effects);
    static constexpr int kVolumeSteps = 5;
    static int musicVolume, effectsVolume;
    static void reset();  // forgets the record and the music (the sink stays)

    static std::vector<Play> plays;  // the most recent plays, at most kKeptPlays
    static constexpr std::size_t kKeptPlays = 512;
    static constexpr int kVoicesPerFrame = 4;
    static constexpr int kMusicFadeMs = 800;
    static std::string music;  // clip on the music source, "" when stopped
    // What the game's clips are made at (mono, 16 bits); a window's sound device runs at it, so the
    // clips play from their own bytes.
    static constexpr int kClipRate = 22050;
    static bool musicLoop;
    static Sink sink;
};

}  // namespace eng
