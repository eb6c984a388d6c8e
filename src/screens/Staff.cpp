/*
 * Builds and runs the credits. registerResources() describes the panel and the floating creatures;
 * created() puts a new panel below the view, and step() drives it through the three states in sta.
 * The page texts change while they are fully faded out. The state is static, so Staff_button can
 * end the show from outside.
 */
#include "screens/Staff.h"

#include <algorithm>

#include "ads/BASE.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "screens/Staff_button.h"
#include "screens/Staff_neko.h"
#include "state/Main.h"

int Staff::sta = 0;
MOFU_FIELD(Staff, sta);

namespace {
const char* const kPages[2][2] = {
    {"お名前（大）①様", "お名前（中）①様\nお名前（中）②様\nお名前（中）③様"},
    {"お名前（大）②様", "お名前（中）④様\nお名前（中）⑤様\nお名前（中）⑥様"},
};

eng::Object* line(const char* name, eng::Object& parent, float y, float size) {
    eng::Object* o = eng::Engine::make(name, &parent, {0, y, 0});
    o->label.emplace();
    o->label->size = size;
    o->label->color = eng::Color::rgba(255, 255, 255);
    // Sits between the backdrop at 950 and the skip button at 952.
    o->label->order = 951;
    o->label->outline = 4;
    o->label->outlineColor = eng::Color::rgba(200, 120, 140);
    eng::Engine::finishMake(o);
    return o;
}
}  // namespace

void Staff::registerResources() {
    eng::Engine::addResource("staff", [](eng::Object& o) {
        o.sprite.emplace();
        o.sprite->picture = "scr/white";
        o.sprite->size = {1080, 2400};
        o.sprite->color = eng::Color::rgba(250, 190, 205, 235);
        o.sprite->order = 950;
        auto* st = o.add<Staff>();
        st->name1 = line("name1", o, 300, 80);
        st->name2 = line("name2", o, -50, 56);
        eng::Object* skip = eng::Engine::make("staff_skip", &o, {380, -800, -1});
        skip->sprite.emplace();
        skip->sprite->picture = "scr/set";
        skip->sprite->size = {150, 150};
        skip->sprite->order = 952;
        skip->touch.emplace();
        skip->touch->size = {150, 150};
        skip->add<Staff_button>();
        eng::Engine::finishMake(skip);
    });
    eng::Engine::addResource("neko_staff", [](eng::Object& o) {
        o.sprite.emplace();
        o.sprite->size = {200, 200};
        o.sprite->order = 951;
        o.add<Staff_neko>();
    });
}

void Staff::created() {
    // sta is static and still holds 2 after an earlier run, so a new panel must reset it or it
    // would go straight to sliding out.
    sta = 0;
    eng::Engine::putUnder(&object(), "C_gate");
    x = object().pos.x;
    y = -static_cast<float>(finish);
    z = -1;
    r = 255;
    object().pos = {x, y, z};
}

void Staff::step() {
    if (sta == 0) {
        y += 50;
        if (y >= 0) {
            BASE::banner_show = false;
            sta = 1;
            y = 0;
        }
    } else if (sta == 1) {
        // A page holds for 300 steps, then r falls by 10 a step and reaches 0 after 26. There
        // count becomes -1, which selects the fade-in branch, and sta1 moves on, so the new text
        // appears at zero alpha.
        if (count >= 0 && count < 300) {
            ++count;
        } else if (count >= 300) {
            r -= 10;
            if (r <= 0) {
                r = 0;
                count = -1;
                ++sta1;
            }
        } else {
            r += 10;
            if (r >= 255) {
                r = 255;
                count = 0;
            }
        }
        float a = static_cast<float>(r) / 255.0f;
        for (eng::Object* n : {name1, name2})
            if (n && n->label) n->label->color.a = a, n->label->outlineColor.a = a;
        if (name3) name3->pos.x -= 0.1f;
        if (name4) name4->pos.x -= 0.15f;
        // Six creatures a page, at counts 1, 51, 101, 151, 201 and 251. During the fades count
        // rests at 300 or -1, with remainders 0 and -1, so none are made then.
        if (count % 50 == 1) {
            float nx = eng::Random::range(0, 2) == 0 ? -500.0f : 500.0f;
            eng::Engine::create("neko_staff", {nx, -1800, -2})->name = "neko_staff";
        }
    } else if (sta == 2) {
        y += 50;
        if (y >= static_cast<float>(finish)) {
            if (Main::log != 4) BASE::banner_show = true;
            eng::Engine::destroy(&object());
        }
    }
    object().pos = {x, y, z};
    // kPages has two rows, so this test also guards the index. When the second page has faded out
    // sta1 becomes 2 and the panel starts to leave.
    if (sta1 < 2) {
        if (name1 && name1->label) name1->label->text = kPages[sta1][0];
        if (name2 && name2->label) name2->label->text = kPages[sta1][1];
    } else if (sta == 1) {
        sta = 2;
    }
}
