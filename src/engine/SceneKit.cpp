/*
 * Builds objects that show a sprite or a label, and walks object trees to collect pictures or
 * switch visibility. Both builders take their object from Engine::make and create its sprite or
 * label before filling it in.
 */
#include "engine/SceneKit.h"

#include "engine/Engine.h"
#include "engine/Object.h"

namespace eng {

Object* SceneKit::picture(const std::string& name, Object* parent, Vec3 pos, const std::string& picture, Vec2 size,
                          int order) {
    Object* o = Engine::make(name, parent, pos);
    o->sprite.emplace();
    o->sprite->picture = picture;
    o->sprite->size = size;
    o->sprite->order = order;
    return o;
}

Object* SceneKit::text(const std::string& name, Object* parent, Vec3 pos, const std::string& text, float size,
                       Color color, int order, float outline, Color outlineColor) {
    Object* o = Engine::make(name, parent, pos);
    o->label.emplace();
    o->label->text = text;
    o->label->size = size;
    o->label->color = color;
    o->label->order = order;
    o->label->outline = outline;
    o->label->outlineColor = outlineColor;
    return o;
}

// Uses its own stack instead of recursion, so a deep tree costs no call depth. Hidden sprites are
// listed too, and a picture used by two objects appears twice.
std::vector<std::string> SceneKit::picturesUnder(const Object& root) {
    std::vector<std::string> names;
    std::vector<const Object*> open{&root};
    while (!open.empty()) {
        const Object* o = open.back();
        open.pop_back();
        if (o->sprite && !o->sprite->picture.empty()) names.push_back(o->sprite->picture);
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
    return names;
}

// Sets the same flag everywhere: hiding and then showing also reveals parts that were hidden
// before.
void SceneKit::showUnder(Object& root, bool on) {
    std::vector<Object*> open{&root};
    while (!open.empty()) {
        Object* o = open.back();
        open.pop_back();
        if (o->sprite) o->sprite->visible = on;
        if (o->label) o->label->visible = on;
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
}

}  // namespace eng
