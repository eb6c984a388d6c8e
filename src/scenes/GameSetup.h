#pragma once
#include <string>

#include "engine/Fonts.h"

// Everything the game registers with the layer at start (scenes, resources, pictures and sounds), and
// what it tells the engine about itself: its name on the window, its data folder, its fonts.
class GameSetup {
public:
    static void registerAll();
    static const char* firstScene();

    static constexpr const char* kWindowTitle = "もふもふ";
    static constexpr const char* kDataFolderName = "mofu";  // under the user's data folder
    static eng::Fonts::Files fonts();
    // The emoji font cut down to the game's own emoji at build time; "" when there is none.
    static std::string shippedEmojiFont();
};
