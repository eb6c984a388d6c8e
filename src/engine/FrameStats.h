#pragma once
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>

namespace eng {

// Where each frame's CPU time went on the frame thread, one line a frame, for `--frame-stats FILE`.
// Parts nest: time inside an inner part (a clip synthesised during a step) counts for that part only.
// Off unless a file is open; a scope then costs one flag test.
class FrameStats {
public:
    // Wake is waking the workers handed jobs during the frame (system time, no game logic).
    // Present (handing the frame to the display, a vsync wait) is written apart and is not the game's own;
    // so is Settle, a headless run's wait for its workers so that their replies land on a fixed frame
    // (a window never waits for a worker).
    enum class Part { Logic, Draw, Paint, Sound, Commit, Wake, Present, Settle, Count };

    static bool open(const std::string& path);  // false, with a message on stderr, when it cannot be written
    static void close();
    static bool enabled() { return file_ != nullptr; }

    static void beginFrame();
    static void sceneLoaded();  // this frame built a new scene
    // `shown`: the frame reached the screen (a window holds frames whose art is not ready yet); a frame
    // not shown is written as held, with what it waited for.
    static void endFrame(bool shown = true);
    // What this frame's picture waited for (a picture's name, "labels", ...), when it is held.
    static void waitedFor(const std::string& what);
    // The bytes the renderer's textures hold after this frame's drawing (a window's), so a bare window
    // can be measured drawing as much.
    static void textureBytes(std::size_t bytes);

    class Scope {
    public:
        explicit Scope(Part p);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool on_ = false;
        Part outer_ = Part::Logic;
    };

private:
    static double cpuMicros();
    static void charge();

    static std::FILE* file_;
    static std::thread::id thread_;
    static std::array<double, static_cast<int>(Part::Count)> sums_;
    static Part current_;
    static double mark_;
    static double wallStart_;
    static double lastEnd_;
    static long long frame_;
    static bool inFrame_;
    static bool loaded_;
    static std::string waited_;
    static int waitedMore_;
    static std::size_t textureBytes_;  // names past the few written out
};

}  // namespace eng
