#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Image.h"

namespace eng {

// Process-wide pictures and sound clips, registered by name when the game starts.
// Pictures are drawn by code; clips are WAV files built in memory.
class Assets {
public:
    static void addPicture(const std::string& name, Image img);
    // Drawn on first use: headless runs that never render never pay for the art.
    static void addPictureLazy(const std::string& name, std::function<Image()> make);
    static bool hasPicture(const std::string& name);
    // Draws one picture still waiting to be drawn; false when none is left. The window's loop calls it
    // in the spare time of a frame, so a scene's art is ready before the scene first shows it.
    static bool warmNext();
    static const Image* picture(const std::string& name);  // nullptr when unknown
    // Bumped whenever a picture is replaced, so renderers know to rebuild their textures.
    static std::uint64_t pictureVersion(const std::string& name);

    static void addClip(const std::string& name, std::vector<std::uint8_t> wav);
    static void addClipLazy(const std::string& name, std::function<std::vector<std::uint8_t>()> make);
    static bool hasClip(const std::string& name);
    static const std::vector<std::uint8_t>* clip(const std::string& name);

    static std::vector<std::string> pictureNames();
    static std::vector<std::string> clipNames();
    static void clear();

private:
    struct Pic {
        Image img;
        std::uint64_t version = 0;
        std::function<Image()> make;  // pending lazy picture
    };
    struct Clip {
        std::vector<std::uint8_t> wav;
        std::function<std::vector<std::uint8_t>()> make;
    };
    static std::unordered_map<std::string, Pic> pictures_;
    static std::unordered_map<std::string, Clip> clips_;
    static std::uint64_t nextVersion_;
};

}  // namespace eng
