#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Audio.h"

// The board's sounds, synthesised when first played: the tap puff, the reveal chime, the three
// result jingles and the two pieces of board music (loopable, quieter than the effects).
class BoardSound {
public:
    static constexpr int kRate = eng::Audio::kClipRate;

    // Registers "se/tap", "se/reveal", "jingle/0".."jingle/2", "bgm/1", "bgm/2" with the assets, lazily.
    static void registerAll();
    static std::vector<std::string> clipNames();
    // The WAV bytes of one clip; empty for an unknown name.
    static std::vector<std::uint8_t> make(const std::string& name);
};
