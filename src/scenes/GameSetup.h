#pragma once

// Everything the game registers with the layer at start: scenes, resources, pictures and sounds.
class GameSetup {
public:
    static void registerAll();
    static const char* firstScene();
};
