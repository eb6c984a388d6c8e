/*
 * Creates an object through Engine::make, then gives it the one optional part, sprite or label,
 * that decides what it shows, and hands back the same pointer for further setup.
 */
#include "engine/SceneKit.h"

#include "engine/Engine.h"
#include "engine/Object.h"

namespace eng {

Object* SceneKit::picture(const std::string& name, Object* parent, Vec3 pos, const std::string& picture, Vec2 size,
                          int order) {
    Object* o = Engine::make(name, parent, pos);
    // The sprite is emplaced before its fields are assigned, and whatever is not assigned below
    // keeps its default.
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

}  // namespace eng
