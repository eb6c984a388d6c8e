#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"

// "game" (the same creature again) or "menu", by the object's name.
class Result_button : public eng::Component {
public:
    eng::Vec3 tmp{};

    void step() override;
    void press(eng::Vec2) override;

private:
    bool isGame() const;
};
