#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Backend.h"

namespace eng {

struct ProgramOptions {
    bool headless = false;
    std::string dataDir;                // empty: the user's data folder
    std::optional<std::string> clock;   // "yyyy/MM/dd HH:mm:ss": a scripted clock from there
    std::optional<std::uint32_t> seed;  // fixed random seed
    std::string scene;                  // start here instead of the game's first scene
    long long frames = -1;              // frames to run (headless default: none after a script, else 600)
    std::string script, dump, screenshot;
    std::string frameStats;             // a CSV of every frame's CPU time by part
    int width = 540, height = 960;
};

// The program around the loop: data folder, store, clock, seed, backend, the scripted driver, and what
// happens at exit. The game plugs in its scenes and resources through `Game`.
class Program {
public:
    struct Game {
        std::function<void()> registerAll;  // scenes, resources, art, sounds
        std::string firstScene;
        // Opens the window backend; nullptr with `error` set when there is no display.
        std::function<std::unique_ptr<Backend>(int w, int h, std::string& error)> openWindow;
        std::string dataFolderName;  // the folder under the user's data folder that holds the save
        std::string name;            // the program's own name, that its messages begin with
    };

    static int run(const ProgramOptions& opts, const Game& game);
    // run()'s status when another process of the game holds the data folder.
    static constexpr int kAlreadyRunning = 4;
    // A simulated new process on the same data folder: every class-wide field back to its start value,
    // all objects gone, the store reopened, the first scene loaded at the next frame.
    static void restart();
    // The user's data folder for the game running (XDG_DATA_HOME, else ~/.local/share) + its folder name.
    static std::string defaultDataDir();
    static const ProgramOptions& options() { return opts_; }

    static int paintWorkers();

private:
    static void startProcess();
    static const char* who();  // what the messages begin with
    static ProgramOptions opts_;
    static Game game_;
    static std::string dataDir_;
    static std::string firstScene_;
};

}  // namespace eng
