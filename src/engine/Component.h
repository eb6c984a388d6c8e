#pragma once
#include "engine/Geometry.h"

namespace eng {

class Object;

// Game behaviour derives from this. The loop calls the routines in a fixed order (see Engine.h).
class Component {
public:
    virtual ~Component() = default;

    // Right after the object is made from its resource (or built by its scene), before the creator
    // gets it back: the object has no name yet.
    virtual void created() {}
    // Once, at the start of the first frame after creation, once the creator has named the object.
    virtual void start() {}
    // Every frame while the object is active.
    virtual void step() {}
    // Touch on the object's touch area; positions in world units.
    virtual void press(Vec2) {}
    virtual void drag(Vec2) {}
    virtual void release(Vec2) {}
    // The back key, for an object that holds it (Engine::holdBackKey): the screens do not see it then.
    virtual void back() {}

    Object& object() const { return *object_; }

private:
    friend class Object;
    Object* object_ = nullptr;
};

}  // namespace eng
