// Minimal drawing until the full renderer lands: coloured boxes for sprites.
#include "engine/Renderer.h"

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace eng {

struct Renderer::Impl {
    SDL_Renderer* r;
};

Renderer::Renderer(SDL_Renderer* target) : impl_(new Impl{target}) {}
Renderer::~Renderer() = default;

void Renderer::draw() {
    SDL_Renderer* r = impl_->r;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    Camera::setScreen(w, h);
    SDL_SetRenderDrawColor(r, 250, 240, 230, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (Object* o : Engine::drawList()) {
        if (!o->sprite) continue;
        Affine m = o->worldTransform();
        Vec2 a = Camera::worldToScreen(m.apply(Vec2{-o->sprite->size.x / 2, -o->sprite->size.y / 2}));
        Vec2 b = Camera::worldToScreen(m.apply(Vec2{o->sprite->size.x / 2, o->sprite->size.y / 2}));
        SDL_FRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        const Color& c = o->sprite->color;
        SDL_SetRenderDrawColor(r, Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), Uint8(std::min(c.a, 1.0f) * 255));
        SDL_RenderFillRectF(r, &rect);
    }
}

}  // namespace eng
