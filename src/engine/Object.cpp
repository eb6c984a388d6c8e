/*
 * Keeps the scene tree's parent and child links in step in both directions, and works out world
 * values by walking from an object up to its root. The links are plain pointers that own nothing;
 * only components are owned here.
 */
#include "engine/Object.h"

#include <algorithm>

namespace eng {

Object::~Object() {
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    // Children are not destroyed with their parent: they become roots.
    for (Object* c : children_) c->parent_ = nullptr;
}

void Object::setParent(Object* p) {
    if (p == parent_ || p == this) return;
    for (Object* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a cycle
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active) return false;
    return true;
}

Affine Object::worldTransform() const {
    Affine m = Affine::trs(Vec2{pos.x, pos.y}, rot, scale);
    // Each ancestor multiplies from the left, so a point passes through the object's own transform
    // first and the root's last.
    for (const Object* o = parent_; o; o = o->parent_) m = Affine::trs(Vec2{o->pos.x, o->pos.y}, o->rot, o->scale) * m;
    return m;
}

Vec2 Object::toLocal(Vec2 world) const {
    Affine m = worldTransform();
    if (!m.invertible()) return Vec2{0, 0};
    return m.applyInverse(world);
}

float Object::worldZ() const {
    float z = pos.z;
    for (const Object* o = parent_; o; o = o->parent_) z += o->pos.z;
    return z;
}

int Object::drawOrder() const {
    if (sprite) return sprite->order;
    if (label) return label->order;
    return 0;
}

void Object::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // The component is already linked and listed by now, so its created() can use the object.
    if (createdRun_) raw->created();
}

}  // namespace eng
