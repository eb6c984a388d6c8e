#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Body.h"
#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TouchArea.h"

namespace eng {

// A scene object: a named node with a local transform, optional drawables, a touch area and a body,
// and any number of behaviour components. Made only through Engine (make / create).
class Object {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    bool active = true;
    Vec3 pos{};         // local position; z orders touches (smaller is nearer the viewer)
    float rot = 0;      // degrees, counter-clockwise, about the axis facing the viewer
    Vec2 scale{1, 1};
    bool keepOnLoad = false;  // survives scene changes

    std::optional<Sprite> sprite;
    std::optional<Label> label;
    std::optional<TouchArea> touch;
    std::optional<Body> body;

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Moves the object under `p` (nullptr: the scene root). The local position, rotation and scale stay
    // as they are, so the old coordinates become coordinates inside the new parent.
    void setParent(Object* p);
    bool activeInHierarchy() const;
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }
    std::uint64_t serial() const { return serial_; }  // creation order

    Affine worldTransform() const;
    Vec2 toWorld(Vec2 local) const { return worldTransform().apply(local); }
    Vec2 toLocal(Vec2 world) const;
    Vec2 worldPos() const { return worldTransform().apply(Vec2{0, 0}); }
    float worldZ() const;
    int drawOrder() const;  // the order of its sprite, else its label, else 0

    template <class T, class... Args>
    T* add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    Object() = default;
    void attach(std::unique_ptr<Component> c);

    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t serial_ = 0;
    bool started_ = false;
    bool destroyed_ = false;
    bool createdRun_ = false;  // "created" routines have run; later components get theirs at once
};

}  // namespace eng
