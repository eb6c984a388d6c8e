/*
 * Throws a fur particle in a random direction with one starting push, then shrinks it every frame
 * until it removes itself.
 */
#include "board/Ke.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Random.h"

const char* const Ke::mofu[6] = {"ke/0", "ke/1", "ke/2", "ke/3", "ke/4", "ke/5"};

void Ke::registerResource() {
    eng::Engine::addResource("ke", [](eng::Object& o) {
        o.sprite.emplace();
        o.sprite->size = {1, 1};
        o.sprite->order = 250;
        o.scale = {70, 70};
        o.body.emplace();
        o.body->gravity = 900;
        o.body->drag = 1.5f;
        o.add<Ke>();
    });
}

void Ke::start() {
    eng::Object& o = object();
    o.sprite->picture = mofu[eng::Random::range(0, 5)];
    eng::Engine::putUnder(&o, "C_tap_eff");
    dir = static_cast<float>(eng::Random::range(0, 359));
    sp = static_cast<float>(eng::Random::range(2, 5));
    const float r = dir * 3.14159265358979f / 180.0f;
    if (o.body) o.body->velocity = {std::cos(r) * sp * kPhysicsUnit, std::sin(r) * sp * kPhysicsUnit};
}

void Ke::step() {
    eng::Object& o = object();
    o.scale = {o.scale.x * 0.95f, o.scale.y * 0.95f};
    // The scale falls by 5 percent a frame from 70, so it passes 10 on the 38th step: 70 x 0.95^38
    // is about 9.97. A higher starting scale or a slower shrink lengthens its life.
    if (o.scale.x <= 10) eng::Engine::destroy(&o);
}
