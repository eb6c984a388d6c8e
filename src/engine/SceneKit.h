#pragma once
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace eng {

class Object;

// Short-hands for scenes built by code: a named object showing a picture or a text.
class SceneKit {
public:
    static Object* picture(const std::string& name, Object* parent, Vec3 pos, const std::string& picture, Vec2 size,
                           int order);
    static Object* text(const std::string& name, Object* parent, Vec3 pos, const std::string& text, float size,
                        Color color, int order, float outline = 0, Color outlineColor = Color::rgba(255, 255, 255));
    // The pictures of an object and everything under it.
    static std::vector<std::string> picturesUnder(const Object& root);
    // Shows or hides the sprites and labels of an object and everything under it.
    static void showUnder(Object& root, bool on);
};

}  // namespace eng
