/*
 * Gives a new creature a random picture, turns it according to its starting side and lifts it by
 * 20 a step until it destroys itself at y = 1800.
 */
#include "screens/Staff_neko.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Random.h"

void Staff_neko::created() {
    eng::Engine::putUnder(&object(), "C_gate");
    num = eng::Random::range(1, 21);
    if (object().sprite) object().sprite->picture = "scr/neko/" + std::to_string(num);
    // Facing the middle of the screen.
    if (object().pos.x >= 0) object().scale.x = -object().scale.x;
}

void Staff_neko::step() {
    object().pos.y += 20;
    if (object().pos.y >= 1800) eng::Engine::destroy(&object());
}
