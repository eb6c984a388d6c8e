#include "engine/WebLoop.h"

#include <emscripten.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/FrameQueue.h"
#include "engine/InputEvent.h"
#include "engine/SdlBackend.h"
#include "engine/Store.h"
#include "engine/TouchArea.h"

// The page's side (web/mofu-lib.js).
extern "C" {
void mofu_page_frame_shown();
void mofu_page_persist();
void mofu_page_script_ended(const char* error);
}

namespace eng {

namespace {

WebLoop::Turn gTurn;

// The one piece of work the script's thread is waiting for, done on the page's thread: true once
// finished (a frame is finished only when a turn ran one, not while its art is still being made).
struct Handoff {
    std::mutex m;
    std::condition_variable cv;
    std::function<bool()> job;
    bool busy = false;
};
Handoff gHand;

void onPage(std::function<bool()> job) {
    std::unique_lock lock(gHand.m);
    gHand.job = std::move(job);
    gHand.busy = true;
    gHand.cv.wait(lock, [] { return !gHand.busy; });
}

std::thread gScriptThread;
std::mutex gScriptMutex;
bool gScriptEnded = false;
std::string gScriptError;
bool gScriptRunning = false;

int gCommits = -1;
double gLastPersist = 0;
bool gShown = false;

// After a frame, on the page's thread, while no script is playing between frames.
void afterTurn() {
    // The first picture of the game itself (not the plain background while its art is made).
    if (!gShown && Engine::backend() && !Engine::backend()->held() && Engine::frameCount() > 0) {
        gShown = true;
        mofu_page_frame_shown();
    }
    // Every committed frame goes to the browser's storage; the embedded cloud's file (written on its
    // own thread) at least once a second.
    const int commits = Store::isOpen() ? Store::commitCount() : -1;
    const double now = emscripten_get_now();
    if (commits != gCommits || now - gLastPersist > 1000) {
        gCommits = commits;
        gLastPersist = now;
        mofu_page_persist();
    }
}

void tick() {
    if (gScriptRunning) {
        bool ended = false;
        {
            std::lock_guard lock(gScriptMutex);
            ended = gScriptEnded;
        }
        if (ended) {
            gScriptThread.join();
            gScriptRunning = false;
            FrameQueue::setSettled(false);
            mofu_page_script_ended(gScriptError.empty() ? nullptr : gScriptError.c_str());
        } else {
            std::unique_lock lock(gHand.m);
            if (gHand.busy && gHand.job()) {
                afterTurn();  // the script's thread waits until this is done
                gHand.busy = false;
                gHand.job = nullptr;
                lock.unlock();
                gHand.cv.notify_all();
            } else if (emscripten_get_now() - gLastPersist > 1000) {
                // What the script's own commits wrote (the page reads only files).
                gLastPersist = emscripten_get_now();
                mofu_page_persist();
            }
            return;
        }
    }
    gTurn();
    afterTurn();
}

}  // namespace

void WebLoop::run(Turn turn, const std::string& script, Script::Hooks hooks) {
    gTurn = std::move(turn);
    if (!script.empty()) {
        // A script gives the same game as headless: each frame waits for the cloud's replies.
        FrameQueue::setSettled(true);
        auto restart = hooks.restart;
        auto shot = hooks.screenshot;
        hooks.restart = [restart] {
            onPage([&] {
                restart();
                return true;
            });
        };
        hooks.screenshot = [shot](const std::string& path) {
            bool ok = false;
            onPage([&] {
                ok = shot(path);
                return true;
            });
            return ok;
        };
        hooks.frame = [] { onPage([] { return gTurn(); }); };
        gScriptRunning = true;
        gScriptThread = std::thread([hooks, script] {
            Script s(hooks);
            const bool ok = s.runFile(script);
            std::lock_guard lock(gScriptMutex);
            gScriptError = ok ? "" : s.error();
            gScriptEnded = true;
        });
    }
    emscripten_set_main_loop(tick, 0, 0);
}

}  // namespace eng

// Called by the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* mofu_dump() {
    static std::string text;
    text = eng::Script::dumpText();
    return text.c_str();
}

// What a driver path reads now (Script::read), as JSON text; an error's text as {"error": ...}.
// `hint` (JSON) is the type a store key is read as, as the driver's compared value picks it.
EMSCRIPTEN_KEEPALIVE const char* mofu_read(const char* path, const char* hint) {
    static std::string text;
    try {
        text = eng::Script::read(path, nlohmann::json::parse(hint, nullptr, false)).dump();
    } catch (const std::exception& e) {
        text = nlohmann::json{{"error", e.what()}}.dump();
    }
    return text.c_str();
}

// Where a touch on the object of that name lands, in the canvas's drawing pixels ({} when it has
// no touch area or is not there): what a player's finger aims at.
EMSCRIPTEN_KEEPALIVE const char* mofu_where(const char* name) {
    static std::string text;
    nlohmann::json j = nlohmann::json::object();
    auto* window = dynamic_cast<eng::SdlBackend*>(eng::Engine::backend());
    if (eng::Object* o = eng::Engine::find(name); o && o->touch && window) {
        const eng::Vec2 s = eng::Camera::worldToScreen(o->toWorld(o->touch->center));
        const eng::Camera::View v = window->view();
        j = {{"x", v.x + s.x}, {"y", v.y + s.y}};
    }
    text = j.dump();
    return text.c_str();
}

// Files the game keeps open (the frame statistics) written out, for the page to read them.
EMSCRIPTEN_KEEPALIVE void mofu_flush_files() { std::fflush(nullptr); }

// The browser's back gesture (the page's history entry) is the back key.
EMSCRIPTEN_KEEPALIVE void mofu_back() {
    eng::Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Back, 0, 0, {}});
}
}
