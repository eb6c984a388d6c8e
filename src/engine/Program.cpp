#include "engine/Program.h"

#include "engine/FolderLock.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "engine/Assets.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/FolderLock.h"
#include "engine/Fonts.h"
#include "engine/FrameQueue.h"
#include "engine/FrameStats.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/Process.h"
#include "engine/Random.h"
#include "engine/Script.h"
#include "engine/SqliteFile.h"
#include "engine/Store.h"
#ifdef __EMSCRIPTEN__
#include "engine/WebLoop.h"
#endif

namespace eng {

namespace {
// The window's loop state lives here rather than on run()'s stack: in a browser run() hands the loop
// to the browser's frame callback and returns.
std::unique_ptr<Backend> gBackend;
std::vector<InputEvent> gEvents;
std::chrono::steady_clock::time_point gNext;
}  // namespace

ProgramOptions Program::opts_;
Program::Game Program::game_;
std::string Program::dataDir_;
std::string Program::firstScene_;

const char* Program::who() { return game_.name.empty() ? "program" : game_.name.c_str(); }

std::string Program::defaultDataDir() {
    const std::string name = game_.dataFolderName.empty() ? "game" : game_.dataFolderName;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/" + name;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/" + name;
    return name + "-data";
}

int Program::paintWorkers() {
    // Leave a core for the frame thread and one for the sound and the compositor. More than three
    // finish the art no sooner and each holds a picture's canvas meanwhile, raising the peak.
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 2, 1, 3);
}

void Program::startProcess() {
    Process::fresh();  // the same start for the first process and every simulated restart
    Random::seed(opts_.seed ? *opts_.seed : std::random_device{}());
    Store::open(dataDir_);  // a save it had to set aside is reported through the device log
    Device::uniqueId();     // made at the first start, not when the account first needs it
    Engine::loadScene(firstScene_);
}

void Program::restart() { startProcess(); }

int Program::run(const ProgramOptions& opts, const Game& game) {
#ifdef __GLIBC__
    // Pictures are painted and cut on worker threads in buffers of up to a few megabytes. Left to
    // itself the allocator raises its mmap threshold after the first such buffer is freed, and then
    // keeps every later one in the workers' arenas when freed, a good part of a window's peak. Large
    // blocks stay mapped one by one and go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    opts_ = opts;
    game_ = game;
    Log::setProgram(who());  // every message of the run begins with it
    dataDir_ = opts.dataDir.empty() ? defaultDataDir() : opts.dataDir;
    std::error_code ec;
    SqliteFile::makeFolder(dataDir_, ec);
    if (ec) {
        Log::error(fmt::format("cannot use the data folder {}: {}", dataDir_, ec.message()));
        return 2;
    }
    // One copy of the game per folder: a second one goes away before touching anything.
    std::string why;
    switch (FolderLock::take(dataDir_, why)) {
    case FolderLock::Taken::busy:
        Log::error(fmt::format("already running in this folder ({})", dataDir_));
        return kAlreadyRunning;
    case FolderLock::Taken::unlockable:
            // A folder that cannot take the lock file (read-only) cannot take a save either.
        Log::error(fmt::format("cannot lock the data folder {}: {}", dataDir_, why));
        break;
    case FolderLock::Taken::held: break;
    }
    Device::setDataDir(dataDir_);
    if (opts.clock) {
        auto t = DateTime::parse(*opts.clock);
        if (!t) {
            Log::error(fmt::format("--clock wants \"yyyy/MM/dd HH:mm:ss\", got \"{}\"", *opts.clock));
            return 2;
        }
        Clock::setFixed(*t);
    }
    if (game.registerAll) game.registerAll();
    firstScene_ = opts.scene.empty() ? game.firstScene : opts.scene;
    if (!Engine::hasScene(firstScene_)) {
        Log::error(fmt::format("no scene named \"{}\"", firstScene_));
        return 2;
    }

    std::unique_ptr<Backend>& backend = gBackend;
    // Gone when run() returns (after the engine lets go of it), unless the browser carries on the loop.
    struct Release {
        bool keep = false;
        ~Release() {
            if (!keep) gBackend.reset();
        }
    } release;
    if (!opts.headless) {
        // A window makes its art and sound on workers, in the order the game needs them, starting
        // while the display and its renderer are set up (a tenth of a second or more): the title's
        // art is ready by the time the window can show it. Headless runs make each on first use, on
        // the frame thread, so they stay deterministic and pay only for what they draw.
        Fonts::start();  // the workers paint creatures' emoji while the window's text cache starts
        Assets::startWorkers(paintWorkers());
        std::string error = "this build has no window";
        if (game.openWindow) backend = game.openWindow(opts.width, opts.height, error);
        if (!backend || !backend->hasWindow()) Assets::stopWorkers();
        if (!backend) {
            Log::error(fmt::format("cannot open a window ({}). Is there a display? Use --headless to play without one.",
                                   error));
            return 3;
        }
    } else {
        backend = std::make_unique<HeadlessBackend>(opts.width, opts.height);
    }
    Engine::setBackend(backend.get());
    // A window never waits for cloud replies; a headless run settles them for determinism.
    FrameQueue::setSettled(!backend->hasWindow());
    if (!opts.frameStats.empty() && !FrameStats::open(opts.frameStats)) return 2;
    // The window shows its background the moment it exists, as any window does, and again for each
    // step of getting the drawing ready; opening the save and building the first scene come after.
    auto background = [&](const std::function<void()>& show) {
        FrameStats::beginFrame();
        {
            FrameStats::Scope draw(FrameStats::Part::Draw);
            show();
        }
        FrameStats::endFrame(true);
    };
    if (backend->hasWindow()) {
        background([&] { backend->showBackground(); });
        for (int step = 0; step < backend->warmUpSteps(); ++step) background([&] { backend->warmUp(step); });
    }
    startProcess();

    // One turn of the window's loop: events, then a frame, or a held frame shown again while its art is
    // being made (the logic waits with it), then the wait for the next tick. True when a frame ran.
    using clock = std::chrono::steady_clock;
    gNext = clock::now();
    auto windowTurn = []() {
        std::vector<InputEvent>& events = gEvents;
        events.clear();
        gBackend->poll(events);
        for (auto& e : events) {
            if (e.kind == InputEvent::Kind::Quit)
                Device::quitRequested = true;
            else
                Engine::queueInput(e);
        }
        bool ran = !gBackend->held();
        if (ran) {
            Engine::frame();
        } else {
            FrameStats::beginFrame();
            {
                FrameStats::Scope draw(FrameStats::Part::Draw);
                gBackend->present();
            }
            FrameStats::endFrame(!gBackend->held());
        }
#ifndef __EMSCRIPTEN__  // a browser calls each turn at its display's refresh
        int fps = Device::targetFrameRate > 0 ? Device::targetFrameRate : 60;
        auto& next = gNext;
        next += std::chrono::microseconds(1000000 / fps);
        auto now = clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else if (now - next > std::chrono::milliseconds(100))
            next = now;  // fell far behind (a breakpoint, a stall): don't race to catch up
#endif
        return ran;
    };

#ifdef __EMSCRIPTEN__
    if (backend->hasWindow()) {
        // The browser runs the loop from here on, and the page stays open: nothing ends the run.
        Script::Hooks hooks{[] { restart(); }, [](const std::string& path) { return gBackend->screenshot(path); }};
        WebLoop::run(windowTurn, opts.script, hooks);
        release.keep = true;
        return 0;
    }
#endif

    int status = 0;
    if (!opts.script.empty()) {
        Script::Hooks hooks{[] { restart(); }, [&](const std::string& path) { return backend->screenshot(path); }};
        // In a window a script plays at the real pace, as a player would.
        hooks.stopOnQuit = backend->hasWindow();
        if (backend->hasWindow())
            hooks.frame = [&] {
                while (!windowTurn() && !Device::quitRequested) {
                }
            };
        Script script(hooks);
        if (!script.runFile(opts.script)) {
            Log::error(script.error());
            status = 1;
        }
    }

    long long frames = opts.frames;
    if (frames < 0) frames = backend->hasWindow() ? -1 : (opts.script.empty() ? 600 : 0);
    if (status == 0) {
        if (!backend->hasWindow()) {
            for (long long i = 0; i < frames && !Device::quitRequested; ++i) Engine::frame();
        } else {
            for (long long i = 0; (frames < 0 || i < frames) && !Device::quitRequested;)
                if (windowTurn()) ++i;
        }
    }

    if (!opts.dump.empty()) {
        const std::string text = Script::dumpText();
        std::ofstream f(opts.dump);
        if (f)
            f << text << "\n";
        else {
            Log::error(fmt::format("cannot write {}", opts.dump));
            status = status ? status : 2;
        }
    }
    if (!opts.screenshot.empty() && !backend->screenshot(opts.screenshot)) status = status ? status : 2;
    Assets::stopWorkers();
    FrameStats::close();
    Store::close();
    Engine::setBackend(nullptr);
    Engine::clear();
    return status;
}

}  // namespace eng
