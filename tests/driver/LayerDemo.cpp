#include "LayerDemo.h"

#include <algorithm>
#include <cmath>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"

int LayerDemo::touches = 0;
MOFU_FIELD(LayerDemo, touches);

namespace {

eng::Image softBall(int n, int r8, int g8, int b8) {
    eng::Image img(n, n);
    float c = (n - 1) / 2.0f, rad = n * 0.46f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
            float fuzz = 2.5f * std::sin(std::atan2(dy, dx) * 23.0f);
            float a = std::clamp((rad + fuzz - d) / 3.0f, 0.0f, 1.0f);
            float light = 1.0f - 0.35f * std::clamp((dx + dy) / (2 * rad) + 0.3f, 0.0f, 1.0f);
            auto* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(std::min(255.0f, r8 * light + 30));
            p[1] = static_cast<std::uint8_t>(std::min(255.0f, g8 * light + 30));
            p[2] = static_cast<std::uint8_t>(std::min(255.0f, b8 * light + 30));
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    return img;
}

}  // namespace

void LayerDemo::registerScene() {
    eng::Assets::addPictureLazy("demo/ball0", [] { return softBall(192, 250, 190, 200); });
    eng::Assets::addPictureLazy("demo/ball1", [] { return softBall(192, 190, 220, 250); });
    eng::Assets::addPictureLazy("demo/ball2", [] { return softBall(192, 250, 230, 170); });
    eng::Assets::addPictureLazy("demo/floor", [] {
        eng::Image img(4, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x) {
                auto* p = img.at(x, y);
                p[0] = static_cast<std::uint8_t>(252 - y * 3);
                p[1] = static_cast<std::uint8_t>(236 - y * 4);
                p[2] = static_cast<std::uint8_t>(222 - y * 5);
                p[3] = 255;
            }
        return img;
    });
    eng::Engine::addResource("demo/ball", [](eng::Object& o) {
        o.sprite.emplace();
        o.sprite->size = {220, 220};
        o.sprite->order = 1;
        o.touch.emplace();
        o.touch->size = {220, 220};
        o.add<LayerDemo>();
    });
    eng::Engine::addScene("layer", [] {
        eng::Object* bg = eng::Engine::make("floor");
        bg->sprite.emplace();
        bg->sprite->picture = "demo/floor";
        bg->sprite->size = {1080, 2400};
        bg->pos.z = 10;
        eng::Object* title = eng::Engine::make("title");
        title->label.emplace();
        title->label->text = "もふもふ";
        title->label->size = 120;
        title->label->color = eng::Color::rgba(240, 120, 150);
        title->label->outline = 8;
        title->label->order = 5;
        title->pos = {0, 600, 0};
        eng::Object* hint = eng::Engine::make("hint");
        hint->label.emplace();
        hint->label->text = "さわってみてね";
        hint->label->size = 56;
        hint->label->color = eng::Color::rgba(120, 90, 80);
        hint->label->order = 5;
        hint->pos = {0, -650, 0};
        for (int i = 0; i < 3; ++i) {
            eng::Object* b = eng::Engine::create("demo/ball", {-300.0f + 300.0f * i, 0, 0});
            b->name = "ball" + std::to_string(i);
            b->sprite->picture = "demo/ball" + std::to_string(i);
        }
    });
}

void LayerDemo::start() { count = eng::Random::range(0, 60); }

void LayerDemo::step() {
    ++count;
    float wob = 1.0f + 0.04f * std::sin(count * 0.08f);
    float sq = squash > 0 ? 1.0f + 0.25f * std::sin(squash * 3.14159f / 20.0f) : 1.0f;
    if (squash > 0) --squash;
    object().scale = {wob * sq, wob / sq};
}

void LayerDemo::press(eng::Vec2) {
    squash = 20;
    ++touches;
    eng::Audio::play("se/tap");
}
