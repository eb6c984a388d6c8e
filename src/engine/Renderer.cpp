#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/TextCache.h"

namespace eng {

namespace {

// What shows where nothing is drawn: a quiet light grey, so a missing background is obvious but
// not alarming.
constexpr SDL_Color kClear{236, 236, 236, 255};
// Around a letterboxed picture: a deep, warm grey that frames it without drawing the eye.
constexpr SDL_Color kBars{46, 38, 42, 255};

void warnOnce(const std::string& what) {
    static std::set<std::string> said;  // process-wide: screenshots make a renderer each
    if (said.insert(what).second) std::fprintf(stderr, "renderer: %s\n", what.c_str());
}

std::uint8_t to8(float f) {
    if (!(f > 0)) return 0;
    if (f >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(f * 255.0f));
}

bool finite(float v) { return std::isfinite(v); }

// An object's world transform as SDL draws things: scale, a clockwise screen angle and a flip.
struct Placement {
    float sx = 1, sy = 1;  // world scale, both positive
    double angle = 0;      // degrees clockwise on screen
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool ok = false;
};

Placement place(const Affine& m) {
    Placement p;
    if (!finite(m.a) || !finite(m.b) || !finite(m.c) || !finite(m.d) || !finite(m.tx) || !finite(m.ty)) return p;
    float sx = std::hypot(m.a, m.b);
    if (sx <= 1e-9f) return p;
    float det = m.a * m.d - m.b * m.c;
    float sy = det / sx;
    double deg = std::atan2(m.b, m.a) * 180.0 / 3.14159265358979;
    if (sy < 0) {
        // Mirrored: a vertical flip at this angle, or the same as a horizontal one half a turn on.
        // Pick the smaller angle, so a plain mirror (scale.x = -1) needs no rotation at all.
        sy = -sy;
        double alt = deg > 0 ? deg - 180 : deg + 180;
        if (std::fabs(alt) < std::fabs(deg)) {
            deg = alt;
            p.flip = SDL_FLIP_HORIZONTAL;
        } else {
            p.flip = SDL_FLIP_VERTICAL;
        }
    }
    if (sy <= 1e-9f) return p;
    if (std::fabs(deg) < 0.01) deg = 0;  // float noise must not force the slow rotated path
    p.sx = sx;
    p.sy = sy;
    p.angle = -deg;  // counter-clockwise with y up is clockwise with y down
    p.ok = true;
    return p;
}

}  // namespace

struct Renderer::Impl {
    struct Picture {
        SDL_Texture* tex = nullptr;
        std::uint64_t version = 0;
    };

    SDL_Renderer* r;
    TextCache text;
    std::unordered_map<std::string, Picture> pictures;
    int w = 0, h = 0;
    int shapeW = 0, shapeH = 0;  // 0: the picture fills the output

    explicit Impl(SDL_Renderer* target) : r(target), text(target) {}
    ~Impl() {
        for (auto& [k, p] : pictures)
            if (p.tex) SDL_DestroyTexture(p.tex);
    }

    SDL_Texture* picture(const std::string& name) {
        std::uint64_t version = Assets::pictureVersion(name);
        if (version == 0) {
            warnOnce("no picture named \"" + name + "\"");
            return nullptr;
        }
        Picture& p = pictures[name];
        if (p.version == version) return p.tex;
        if (p.tex) SDL_DestroyTexture(p.tex);
        p.tex = nullptr;
        p.version = version;  // a picture that cannot be made is not retried until it changes
        const Image* img = Assets::picture(name);
        if (!img || img->empty() || img->px.size() != static_cast<std::size_t>(img->w) * img->h * 4) {
            warnOnce("picture \"" + name + "\" is empty or malformed");
            return nullptr;
        }
        p.tex = TextCache::upload(r, *img);
        if (!p.tex) warnOnce("cannot make a texture for \"" + name + "\": " + SDL_GetError());
        return p.tex;
    }

    bool offScreen(Vec2 c, float radius) const {
        return c.x + radius < 0 || c.y + radius < 0 || c.x - radius > w || c.y - radius > h;
    }

    // `dst` is the rectangle before rotation; `pivot` is relative to its top-left.
    void copy(SDL_Texture* t, const SDL_FRect& dst, const Placement& pl, SDL_FPoint pivot) {
        if (pl.angle == 0 && pl.flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(r, t, nullptr, &dst);  // rotation is slow in software: only when needed
        else
            SDL_RenderCopyExF(r, t, nullptr, &dst, pl.angle, &pivot, pl.flip);
    }

    void drawSprite(const Object& o, const Sprite& s) {
        float alpha = std::min(s.color.a, 1.0f);
        if (!(alpha > 0)) return;
        Affine m = o.worldTransform();
        Placement pl = place(m);
        if (!pl.ok) return;
        float ppu = Camera::pixelsPerUnit();
        float dw = std::fabs(s.size.x) * pl.sx * ppu, dh = std::fabs(s.size.y) * pl.sy * ppu;
        if (!(dw > 0.01f) || !(dh > 0.01f) || !finite(dw) || !finite(dh)) return;
        Vec2 c = Camera::worldToScreen(Vec2{m.tx, m.ty});
        if (offScreen(c, 0.5f * std::hypot(dw, dh)) || s.picture.empty()) return;  // no picture given: nothing to draw
        SDL_Texture* t = picture(s.picture);
        if (!t) return;
        SDL_SetTextureColorMod(t, to8(s.color.r), to8(s.color.g), to8(s.color.b));
        SDL_SetTextureAlphaMod(t, to8(alpha));
        SDL_FRect dst{c.x - dw / 2, c.y - dh / 2, dw, dh};
        copy(t, dst, pl, SDL_FPoint{dw / 2, dh / 2});
    }

    void drawLabel(const Object& o, const Label& l) {
        float alpha = std::min(l.color.a, 1.0f);
        if (!(alpha > 0) || l.text.empty()) return;
        Affine m = o.worldTransform();
        Placement pl = place(m);
        if (!pl.ok) return;
        float ppu = Camera::pixelsPerUnit();
        float pxf = l.size * pl.sy * ppu;
        if (!finite(pxf) || pxf < 1) return;
        int px = static_cast<int>(std::lround(std::min(pxf, static_cast<float>(TextCache::kMaxPx))));
        int outline = 0;
        if (l.outline > 0 && finite(l.outline))
            outline = std::max(1, static_cast<int>(std::lround(std::min(l.outline * pl.sy * ppu, 64.0f))));
        const TextCache::Entry* e = text.get(l.text, px, l.color, outline, l.outlineColor, l.align);
        if (!e) return;
        // The text's own box (outline excluded) sits against the anchor as the alignment says.
        float stretch = pl.sx / pl.sy;  // a label scaled unevenly is drawn stretched
        float w = static_cast<float>(e->w) * stretch, h = static_cast<float>(e->h);
        float pad = static_cast<float>(e->pad), padX = pad * stretch;
        float innerW = w - 2 * padX, innerH = h - 2 * pad;
        float ox = l.align == HAlign::Left ? 0 : l.align == HAlign::Right ? -innerW : -innerW / 2;
        float oy = l.valign == VAlign::Top ? 0 : l.valign == VAlign::Bottom ? -innerH : -innerH / 2;
        ox -= padX;
        oy -= pad;
        // A flip mirrors the box about the anchor, not about its own centre.
        if (pl.flip == SDL_FLIP_HORIZONTAL) ox = -ox - w;
        if (pl.flip == SDL_FLIP_VERTICAL) oy = -oy - h;
        Vec2 a = Camera::worldToScreen(Vec2{m.tx, m.ty});
        float reach = std::hypot(std::max(std::fabs(ox), std::fabs(ox + w)), std::max(std::fabs(oy), std::fabs(oy + h)));
        if (offScreen(a, reach)) return;
        SDL_SetTextureColorMod(e->tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(e->tex, to8(alpha));
        SDL_FRect dst{a.x + ox, a.y + oy, w, h};
        copy(e->tex, dst, pl, SDL_FPoint{-ox, -oy});
    }
};

Renderer::Renderer(SDL_Renderer* target) {
    // Read when textures are made: pictures are drawn at many sizes, nearest would shimmer.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    impl_ = std::make_unique<Impl>(target);
}

Renderer::~Renderer() = default;

void Renderer::draw() {
    Impl& d = *impl_;
    SDL_Renderer* r = d.r;
    if (!r) return;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
    Camera::View v = Camera::fit(outW, outH, d.shapeW, d.shapeH);
    d.w = v.w;
    d.h = v.h;
    Camera::setScreen(d.w, d.h);
    bool boxed = v.w != outW || v.h != outH;
    SDL_Color bg = boxed ? kBars : kClear;
    SDL_RenderSetViewport(r, nullptr);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(r);
    if (boxed) {
        SDL_Rect vp{v.x, v.y, v.w, v.h};
        SDL_RenderSetViewport(r, &vp);
        SDL_Rect all{0, 0, v.w, v.h};
        SDL_SetRenderDrawColor(r, kClear.r, kClear.g, kClear.b, kClear.a);
        SDL_RenderFillRect(r, &all);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (Object* o : Engine::drawList()) {
        if (o->sprite && o->sprite->visible) d.drawSprite(*o, *o->sprite);
        if (o->label && o->label->visible) d.drawLabel(*o, *o->label);
    }
    d.text.endFrame();
    // Back to the whole output, so a screenshot reads the bars too.
    if (boxed) SDL_RenderSetViewport(r, nullptr);
}

void Renderer::setPictureShape(int w, int h) {
    impl_->shapeW = w;
    impl_->shapeH = h;
}

}  // namespace eng
