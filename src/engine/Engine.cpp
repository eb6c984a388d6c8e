/*
 * Owns the game's objects and runs the game one frame at a time. Between the fixed steps of
 * frame(), requests are only recorded: a scene to load, input events and objects to destroy each
 * wait for the step that handles them. Destroyed objects are thus still allocated while components
 * run, and raw pointers to them hold until the removal step. The pressed object and the holders of
 * the back key are remembered by serial number, which can be looked up after an object is gone.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/FrameQueue.h"
#include "engine/FrameStats.h"
#include "engine/Process.h"
#include "engine/Store.h"
#include "engine/TextInput.h"

namespace eng {

Backend* Engine::backend_ = nullptr;
std::map<std::string, Engine::Builder> Engine::resources_;
std::map<std::string, std::function<void()>> Engine::scenes_;
std::vector<Object*> Engine::objects_;
// Objects here are also in objects_, so both lists must drop an object before it is deleted.
std::vector<Object*> Engine::unstarted_;
std::vector<InputEvent> Engine::input_;
std::string Engine::scene_;
// Empty means that no scene change is waiting.
std::string Engine::pendingScene_;
long long Engine::frame_ = 0;
// Starts at 1 so that 0 in pressed_ can mean that nothing is pressed.
std::uint64_t Engine::nextSerial_ = 1;
std::uint64_t Engine::pressed_ = 0;
bool Engine::back_ = false;
// In the order the key was taken; the last living holder gets it.
std::vector<std::uint64_t> Engine::backHolders_;
// Lets removeDestroyed() return at once in frames where nothing was destroyed.
bool Engine::anyDestroyed_ = false;
TextInput* Engine::focused_ = nullptr;

// Adding a name again replaces its builder; objects already made from the old one are unaffected.
void Engine::addResource(const std::string& name, Builder build) { resources_[name] = std::move(build); }

bool Engine::hasResource(const std::string& name) { return resources_.count(name) != 0; }

Object* Engine::newObject() {
    Object* o = new Object();
    o->serial_ = nextSerial_++;
    objects_.push_back(o);
    unstarted_.push_back(o);
    return o;
}

void Engine::runCreated(Object* o) {
    // The flag is set before the loop, so several callers may ask for this and the routines still
    // run once.
    if (o->createdRun_) return;
    o->createdRun_ = true;
    // A created routine may add components; those get theirs from attach().
    for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->created();
}

// An unknown name throws before any object is made. The object is named after its resource until
// the creator renames it.
Object* Engine::create(const std::string& resource, Vec3 pos, float rot) {
    auto it = resources_.find(resource);
    if (it == resources_.end()) throw std::out_of_range("no resource named \"" + resource + "\"");
    Object* o = newObject();
    o->name = resource;
    it->second(*o);
    // Set after the builder, so the caller's placement overrides the builder's, and before the
    // created routines, which can rely on it.
    o->pos = pos;
    o->rot = rot;
    runCreated(o);
    return o;
}

// Does not run the created routines, so the caller can add components first. finishMake() runs
// them, or else the end of a scene load or the object's start does.
Object* Engine::make(const std::string& name, Object* parent, Vec3 pos) {
    Object* o = newObject();
    o->name = name;
    o->pos = pos;
    if (parent) o->setParent(parent);
    return o;
}

void Engine::finishMake(Object* o) { runCreated(o); }

// When several objects share a name, the one made first is returned.
Object* Engine::find(const std::string& name) {
    // Destroyed objects are still there until the end of the frame, like everything else about them.
    for (Object* o : objects_)
        if (o->name == name) return o;
    return nullptr;
}

int Engine::countPrefix(const std::string& prefix) {
    int n = 0;
    // A name shorter than the prefix does not match, an empty prefix counts every object, and
    // destroyed ones count until they are removed.
    for (Object* o : objects_)
        if (o->name.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

void Engine::markDestroyed(Object* o) {
    if (o->destroyed_) return;
    o->destroyed_ = true;
    for (Object* c : o->children_) markDestroyed(c);
}

// Marks the object and everything below it; the memory is freed later by removeDestroyed(). Null
// is ignored, and destroying twice does no harm.
void Engine::destroy(Object* o) {
    if (!o) return;
    markDestroyed(o);
    anyDestroyed_ = true;
}

bool Engine::putUnder(Object* o, const std::string& container) {
    Object* p = find(container);
    if (!o || !p) return false;
    o->setParent(p);
    return true;
}

void Engine::addScene(const std::string& name, std::function<void()> build) { scenes_[name] = std::move(build); }

bool Engine::hasScene(const std::string& name) { return scenes_.count(name) != 0; }

// The change happens when doLoad() next runs. A second call before then replaces the first, and an
// empty name cancels it.
void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

void Engine::queueInput(const InputEvent& e) { input_.push_back(e); }

void Engine::focus(TextInput* t) {
    // Focusing the same field again must not restart the backend's text input.
    if (focused_ == t) return;
    focused_ = t;
    if (!backend_) return;
    if (!t) {
        backend_->stopTextInput();
        return;
    }
    // The rectangle is 200 by 60 pixels around the object's centre: a centre at (540, 900) gives
    // the corner (440, 870).
    Vec2 c = Camera::worldToScreen(t->object().worldPos());
    backend_->startTextInput(static_cast<int>(c.x) - 100, static_cast<int>(c.y) - 30, 200, 60);
}

void Engine::removeDestroyed() {
    if (!anyDestroyed_) return;
    // Cleared before anything is deleted, so a destroy() made by a destructor is kept for the next
    // call.
    anyDestroyed_ = false;
    std::vector<Object*> doomed;
    // remove_if tests each object exactly once, so none is collected, and later deleted, twice.
    auto goes = [&](Object* o) {
        if (!o->destroyed_) return false;
        doomed.push_back(o);
        return true;
    };
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), goes), objects_.end());
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), [](Object* o) { return o->destroyed_; }),
                     unstarted_.end());
    for (Object* o : doomed) {
        // Focus is dropped while the field still exists, because this test reaches the object
        // through it.
        if (focused_ && &focused_->object() == o) focus(nullptr);
        if (pressed_ == o->serial_) pressed_ = 0;
        std::erase(backHolders_, o->serial_);
    }
    // Children are doomed with their parents; detach everything first so no destructor touches a freed node.
    for (Object* o : doomed) {
        // Only a surviving parent needs the child taken out of its list; a doomed one has its
        // whole list cleared in this loop.
        if (o->parent_ && !o->parent_->destroyed_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        }
        o->parent_ = nullptr;
        o->children_.clear();
    }
    for (Object* o : doomed) delete o;
}

void Engine::doLoad() {
    if (pendingScene_.empty()) return;
    // Taken and cleared first, so the scene's builder can itself ask for another scene, which then
    // loads next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    auto it = scenes_.find(name);
    // Thrown before anything is destroyed, so the current scene's objects are still there.
    if (it == scenes_.end()) throw std::out_of_range("no scene named \"" + name + "\"");
    for (Object* o : objects_) {
        bool kept = false;
        // An object is spared if it or any ancestor has keepOnLoad. Set on a child alone the flag
        // does not help, because marking the parent takes the whole subtree.
        for (Object* a = o; a; a = a->parent_)
            if (a->keepOnLoad) kept = true;
        if (!kept) markDestroyed(o);
    }
    anyDestroyed_ = true;
    // The old objects go before the builder runs, so its lookups by name find only kept objects
    // and its own.
    removeDestroyed();
    // Also ends a press on a kept object: it gets no drag or release for that touch.
    pressed_ = 0;
    scene_ = name;
    FrameStats::sceneLoaded();
    it->second();
    // Objects the scene made with make() have their "created" routines run here at the latest.
    for (Object* o : objects_) runCreated(o);
}

// Runs start() once per object, in creation order. Those made since the last pass and those still
// waiting to become active are in unstarted_.
void Engine::runStarts() {
    std::vector<Object*> waiting;
    // Index loop: starts may make new objects, which join this same pass.
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Object* o = unstarted_[i];
        if (o->destroyed_ || o->started_) continue;
        // An inactive object stays on the list and is tried again each frame, so it starts in the
        // first frame that finds it active.
        if (!o->activeInHierarchy()) {
            waiting.push_back(o);
            continue;
        }
        // Covers objects from make() that were never finished: created always comes before start.
        runCreated(o);
        o->started_ = true;
        for (std::size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->start();
    }
    unstarted_.swap(waiting);
}

// Returns the object that a touch at this point belongs to, or null. Depth decides first; drawing
// order only settles ties.
Object* Engine::hitTest(Vec2 world) {
    Object* best = nullptr;
    float bestZ = 0;
    for (Object* o : objects_) {
        if (!o->touch || o->destroyed_ || !o->activeInHierarchy()) continue;
        // Tested in the object's own space, where the area is an upright box with its edges
        // included: a width of 100 around 0 accepts 50 and rejects 51.
        Vec2 l = o->toLocal(world);
        const TouchArea& t = *o->touch;
        if (std::fabs(l.x - t.center.x) > t.size.x * 0.5f || std::fabs(l.y - t.center.y) > t.size.y * 0.5f) continue;
        float z = o->worldZ();
        // Nearer (smaller z) wins; among equal z the one drawn later (higher order, then made later).
        if (!best || z < bestZ || (z == bestZ && o->drawOrder() >= best->drawOrder())) {
            best = o;
            bestZ = z;
        }
    }
    return best;
}

// Holds are not counted: taking the key twice adds two entries, and one releaseBackKey() removes
// both.
void Engine::holdBackKey(Object* o) {
    if (o) backHolders_.push_back(o->serial_);
}

void Engine::releaseBackKey(Object* o) {
    if (!o) return;
    std::erase(backHolders_, o->serial_);
}

void Engine::deliverInput() {
    // The flag lasts one frame: it is set below only when no living object holds the key.
    back_ = false;
    std::vector<InputEvent> events;
    // Events queued by a handler during this pass land in the emptied list and wait for the next
    // frame.
    events.swap(input_);
    // Looked up afresh for each event, since an earlier handler may have destroyed the object; it
    // then gets no more drags or releases.
    auto pressedObject = [&]() -> Object* {
        if (!pressed_) return nullptr;
        for (Object* o : objects_)
            if (o->serial_ == pressed_) return o->destroyed_ ? nullptr : o;
        return nullptr;
    };
    for (const InputEvent& e : events) {
        Vec2 w = Camera::screenToWorld(Vec2{e.x, e.y});
        switch (e.kind) {
        case InputEvent::Kind::Press: {
            Object* o = hitTest(w);
            pressed_ = o ? o->serial_ : 0;
            // A press anywhere but on a text field ends typing. This runs before the press
            // routines, so they can set a new focus that stays.
            if (focused_ && (!o || !o->get<TextInput>())) focus(nullptr);
            if (o)
                for (std::size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->press(w);
            break;
        }
        case InputEvent::Kind::Drag:
            // Goes to the object where the press began, even when the finger has left its area.
            if (Object* o = pressedObject())
                for (std::size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->drag(w);
            break;
        case InputEvent::Kind::Release:
            if (Object* o = pressedObject())
                for (std::size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->release(w);
            pressed_ = 0;
            break;
        case InputEvent::Kind::Back: {
            Object* holder = nullptr;
            // Searches from the newest hold back, passing over holders that are gone or destroyed.
            for (auto it = backHolders_.rbegin(); it != backHolders_.rend() && !holder; ++it)
                for (Object* o : objects_)
                    if (o->serial_ == *it && !o->destroyed_) {
                        holder = o;
                        break;
                    }
            if (holder)
                for (std::size_t k = 0; k < holder->components_.size(); ++k) holder->components_[k]->back();
            else
                back_ = true;
            break;
        }
        case InputEvent::Kind::Text:
            // Focus is checked for each event, as an earlier one in the same batch may have moved
            // it.
            if (focused_) focused_->insert(e.text);
            break;
        case InputEvent::Kind::Composing:
            // Replaces the unfinished text as a whole, while Text events insert at once.
            if (focused_) focused_->composing = e.text;
            break;
        case InputEvent::Kind::Erase:
            if (focused_) focused_->erase();
            break;
        case InputEvent::Kind::Away:
            if (focused_) focus(nullptr);
            break;
        case InputEvent::Kind::Quit: break;
        }
    }
}

void Engine::frame() {
    FrameStats::beginFrame();
    ++frame_;
    FrameQueue::frameStarted();
    FrameQueue::runPending();  // 1
    doLoad();                  // 2
    // Starts come before input and steps, so an object made last frame is set up before it is
    // first touched or stepped.
    runStarts();               // 3
    deliverInput();            // 4
    // 5: only objects that exist now; anything made during the pass waits for the next frame's start.
    const std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Object* o = objects_[i];
        if (!o->started_ || o->components_.empty() || !o->activeInHierarchy()) continue;
        for (std::size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->step();
    }
    // Motion advances by a fixed 1/60 s per frame, whatever time really passed, so a run repeats
    // exactly.
    constexpr float dt = 1.0f / 60.0f;
    for (std::size_t i = 0; i < n && i < objects_.size(); ++i) {
        Object* o = objects_[i];
        if (!o->body || !o->started_ || o->destroyed_) continue;
        Body& b = *o->body;
        // Velocity changes before position. From rest, gravity 600 gives -10; drag 6 keeps 0.9 of
        // it, -9, so the body moves -0.15 this frame.
        b.velocity.y -= b.gravity * dt;
        // Clamped at 0, so a drag of 60 or more stops the body instead of reversing it.
        float keep = std::max(0.0f, 1.0f - b.drag * dt);
        b.velocity.x *= keep;
        b.velocity.y *= keep;
        o->pos.x += b.velocity.x * dt;
        o->pos.y += b.velocity.y * dt;
    }
    removeDestroyed();  // 6
    if (Store::pending()) {
        FrameStats::Scope commit(FrameStats::Part::Commit);
        Store::commitFrame();
    } else if (Store::isOpen()) {
        Store::commitFrame();  // nothing to commit: not timed, since timing a part costs a system call at each end
    }
    FrameQueue::wakeWorkers();
    // Ticks after the steps, so they do not see the scripted clock move partway through a frame.
    Clock::tick();
    // Without a backend the frame does everything except drawing.
    if (backend_) {
        FrameStats::Scope draw(FrameStats::Part::Draw);
        backend_->present();
    }
    FrameStats::endFrame(!backend_ || !backend_->held());
}

std::vector<Object*> Engine::drawList() {
    std::vector<Object*> list;
    list.reserve(objects_.size());
    // An object whose components have not started yet is not drawn: its start gives it its look.
    for (Object* o : objects_)
        if ((o->sprite || o->label) && (o->started_ || o->components_.empty()) && !o->destroyed_ && o->activeInHierarchy())
            list.push_back(o);
    // Back to front: drawing order first, then farther (larger z) before nearer, then creation.
    std::stable_sort(list.begin(), list.end(), [](Object* a, Object* b) {
        // The serial settles the last ties, so the order is the same every time: with equal order,
        // z 5 is drawn before z 1.
        int oa = a->drawOrder(), ob = b->drawOrder();
        if (oa != ob) return oa < ob;
        float za = a->worldZ(), zb = b->worldZ();
        if (za != zb) return za > zb;
        return a->serial() < b->serial();
    });
    return list;
}

// Drops objects, input and scene state at once, but keeps the registered scenes, the resources and
// the backend. Focus goes first, while the text field still exists.
void Engine::clear() {
    focus(nullptr);
    for (Object* o : objects_) {
        // All links are cut before the first delete, so no destructor can follow one to a freed
        // object.
        o->parent_ = nullptr;
        o->children_.clear();
    }
    for (Object* o : objects_) delete o;
    objects_.clear();
    unstarted_.clear();
    input_.clear();
    scene_.clear();
    pendingScene_.clear();
    frame_ = 0;
    pressed_ = 0;
    back_ = false;
    backHolders_.clear();
    anyDestroyed_ = false;
    // Numbering can restart because the lists and fields that held old serials were emptied above.
    nextSerial_ = 1;
}

// After this, scenes and resources must be registered again before they can be loaded or created.
void Engine::unregisterAll() {
    clear();
    resources_.clear();
    scenes_.clear();
}

// Objects, input and the scene die with the process; scenes and resources are code and stay.
static const bool engine_fresh = Process::onFresh(Process::Stage::Clear, [] { Engine::clear(); });

}  // namespace eng
