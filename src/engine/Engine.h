#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/InputEvent.h"
#include "engine/Object.h"

namespace eng {

class TextInput;

// The scene/object layer and its frame loop. Everything here runs on the frame thread.
//
// One frame, always in this order (60 a second):
//  1. Callbacks posted to FrameQueue by other threads (cloud replies, advert events) run, in posting
//     order. First, so that what they write is seen by every object in this frame, never half-way.
//  2. A scene load asked for in the previous frame happens: every object not marked keepOnLoad is
//     destroyed at once and the new scene is built (its objects' "created" routines run now). Loads are
//     deferred to here so that no object of the old scene runs after half of it has gone.
//  3. start runs for every active object that has not started, in creation order, including objects
//     made by another start in this pass. It runs after the creator's step has finished, so an object
//     can read the name its creator gave it right after making it.
//  4. This frame's touches and the back key are delivered: a press to the front-most touchable object
//     under the pointer, drag and release to the object that took the press. After start, so a freshly
//     made button can take a touch; before step, so the screens see the touch in this same frame.
//  5. step runs for every started, active object, in creation order; bodies are integrated after it.
//     Objects made during this pass start (and step) only in the next frame.
//  6. Destroyed objects are removed, the store commits this frame's writes in one transaction, the
//     clock advances one frame, and the frame is drawn.
class Engine {
public:
    using Builder = std::function<void(Object&)>;

    static void setBackend(Backend* b) { backend_ = b; }
    static Backend* backend() { return backend_; }

    // Resources: a builder that fills in a fresh object ("mofu", "neko", "dialog/yn", ...).
    static void addResource(const std::string& name, Builder build);
    static bool hasResource(const std::string& name);
    // A new object from a resource at a world position (it has no parent yet). Its "created" routines
    // have run when this returns; it starts at the next step 3. Throws std::out_of_range if unknown.
    static Object* create(const std::string& resource, Vec3 pos, float rot = 0);
    // A new, empty object (scene building and tests).
    static Object* make(const std::string& name, Object* parent = nullptr, Vec3 pos = {});
    // Runs the "created" routines of an object built with make() once its components are added.
    static void finishMake(Object* o);

    static Object* find(const std::string& name);  // exact name, first in creation order
    static int countPrefix(const std::string& prefix);
    static void destroy(Object* o);  // the object and its children go at the end of the frame
    // Puts `o` under the container named `container`, keeping its coordinates as its local position.
    static bool putUnder(Object* o, const std::string& container);

    // Scenes built by code. A load asked for during a frame happens at the start of the next one.
    static void addScene(const std::string& name, std::function<void()> build);
    static bool hasScene(const std::string& name);
    static void loadScene(const std::string& name);
    static const std::string& sceneName() { return scene_; }

    // Platform input for the next frame (drivers and backends).
    static void queueInput(const InputEvent& e);
    static bool backKey() { return back_; }  // the back key came in this frame, for the screens
    // While `o` lives (and until released), the back key goes to its components' back() instead of the
    // screens: what covers the whole screen answers it, as a full-screen advert does on a phone. The
    // latest holder still alive takes it.
    static void holdBackKey(Object* o);
    static void releaseBackKey(Object* o);

    static TextInput* focusedInput() { return focused_; }
    static void focus(TextInput* t);

    static void frame();
    static long long frameCount() { return frame_; }
    static const std::vector<Object*>& objects() { return objects_; }
    // Objects in drawing order (back to front).
    static std::vector<Object*> drawList();

    // Destroys every object (kept ones too) and forgets pending loads and input; resources and scenes
    // stay registered. The frame counter restarts.
    static void clear();
    // clear(), and forgets the registered resources and scenes too: a test loading a program of its own.
    static void unregisterAll();

private:
    static Object* newObject();
    static void runCreated(Object* o);
    static void markDestroyed(Object* o);
    static void removeDestroyed();
    static void doLoad();
    static void runStarts();
    static void deliverInput();
    static Object* hitTest(Vec2 world);

    static Backend* backend_;
    static std::map<std::string, Builder> resources_;
    static std::map<std::string, std::function<void()>> scenes_;
    static std::vector<Object*> objects_;  // creation order; owned
    static std::vector<Object*> unstarted_;
    static std::vector<InputEvent> input_;
    static std::string scene_;
    static std::string pendingScene_;
    static long long frame_;
    static std::uint64_t nextSerial_;
    static std::uint64_t pressed_;  // serial of the object holding the current press, 0 none
    static std::vector<std::uint64_t> backHolders_;  // serials, oldest first
    static bool back_;
    static bool anyDestroyed_;
    static TextInput* focused_;
};

}  // namespace eng
