/*
 * Runs the title animation through the shared sta: title0 gains opacity in state 1 and, once
 * opaque, switches both pieces to state 2, where title1 travels to its place and loads the menu.
 */
#include "screens/Title.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"

int Title::sta = 0;
MOFU_FIELD(Title, sta);

void Title::start() {
    const std::string& n = object().name;
    role = n == "title0" ? 0 : n == "title1" ? 1 : -1;
    x = object().pos.x;
    y = object().pos.y;
    float s = role == 0 ? 130.0f : 150.0f;
    size = {s, s, 0};
    object().scale = {size.x, size.y};
    paint();
}

void Title::step() {
    if (role < 0) return;
    if (sta == 1 && role == 0) wait += 0.01f;
    if (sta == 2) {
        if (role == 0) {
            wait -= 0.01f;
            size.x += 3;
            size.y += 3;
        } else {
            wait = 1;
            y = std::min(y + 8.7f, -130.0f);
            object().pos.x = x;
            object().pos.y = y;
            size.x -= 0.7f;
            size.y -= 0.7f;
            // Shrinking from 150 by 0.7 a frame takes about 100 frames.
            if (size.x <= 80) size.x = size.y = 80;
        }
        object().scale = {size.x, size.y};
        // Only title1 can pass this: title0 starts at 130 and grows, so its size never drops to
        // 80.
        if (y >= -130 && size.x <= 80) eng::Engine::loadScene("Menu");
    }
    if (wait >= 1) {
        wait = 1;
        sta = 2;
    }
    paint();
}

void Title::paint() {
    float a = std::clamp(wait, 0.0f, 1.0f);
    if (object().sprite) object().sprite->color = eng::Color{1, 1, 1, a};
    // The first logo's caption is gone before the rising cloud logo reaches it.
    if (role == 0 && sta == 2) a = std::clamp((wait - 0.8f) * 5.0f, 0.0f, 1.0f);
    // While title0 fades, its children run ahead: wait 0.9 gives them alpha 0.5, and 0.8 already
    // gives 0.
    for (eng::Object* c : object().children()) {
        if (c->label) c->label->color.a = a, c->label->outlineColor.a = a;
        if (c->sprite) c->sprite->color.a = a;
    }
}
