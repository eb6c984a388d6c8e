#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/FrameStats.h"
#include "engine/Log.h"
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
    if (said.insert(what).second) Log::warning("renderer: " + what);
}

std::uint8_t to8(float f) {
    if (!(f > 0)) return 0;
    if (f >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(f * 255.0f));
}

bool finite(float v) { return std::isfinite(v); }

constexpr double kDegPerRad = 180.0 / 3.14159265358979;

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
    double deg = std::atan2(m.b, m.a) * kDegPerRad;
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
    // A window's texture is no bigger than the largest size its picture has been drawn at, scaled
    // down by the workers. A picture first seen small (a zoom's first frame) keeps its pixels for a
    // moment, so it can grow quickly; after that, growing asks the workers to paint it again, and the
    // smaller texture is drawn meanwhile.
    struct Picture {
        SDL_Texture* tex = nullptr;
        std::uint64_t version = 0;
        int texW = 0, texH = 0;      // the texture's size
        int imgW = 0, imgH = 0;      // the picture's own size
        float needW = 0, needH = 0;  // the largest size drawn so far, in pixels
        long long keepUntil = -1;    // window: its pixels stay in the assets until this frame
        long long usedFrame = -1;    // the last frame a live object asked for it
    };
    static constexpr int kKeepFrames = 30;
    // What a label was composed at. A label keeps its texture while its scale moves (a zoom, a pop)
    // and is composed again only once its drawn size has held still at another size.
    struct LabelState {
        int px = 0;          // the size its texture was composed at
        int lastTarget = 0;  // the size it was last drawn at
        int still = 0;       // draws in a row at lastTarget
        long long frame = -1;
    };
    static constexpr int kStillDraws = 4;
    // A queued copy: `box` is what it can touch on screen.
    struct Draw {
        SDL_Texture* t;
        SDL_FRect dst;
        double angle;
        SDL_FPoint pivot;
        SDL_RendererFlip flip;
        SDL_Color mod;
        SDL_FRect box;
    };
    // Draws of one texture in a row, drawn together.
    struct Batch {
        SDL_Texture* t;
        SDL_FRect box;  // all its draws' boxes
        std::vector<int> draws;
    };
    // How far back a draw looks for a batch of its texture: enough for a screen of cards, bounded
    // for a frame of thousands of sprites.
    static constexpr int kBatchLookBack = 48;

    SDL_Renderer* r;
    TextCache text;
    std::unordered_map<std::string, Picture> pictures;
    std::set<std::string> keeping;  // pictures whose pixels are kept for now (window)
    std::unordered_map<std::uint64_t, LabelState> labels;
    int w = 0, h = 0;
    bool windowMode = false;
    bool held = false;
    double uploadUs = 0;  // spent on uploads this frame
    double budgetUs = kUploadBudgetUs;  // for this frame's uploads and labels
    long long frameNo = 0;
    int composes = 0;
    int shapeW = 0, shapeH = 0;  // 0: the picture fills the output
    std::vector<Draw> draws;
    std::vector<Batch> batches;
    int switches = 0;                   // texture changes in the last frame drawn
    std::vector<SDL_Texture*> retired;  // replaced while draws were queued

    explicit Impl(SDL_Renderer* target) : r(target), text(target) {}
    ~Impl() {
        for (auto& [k, p] : pictures)
            if (p.tex) SDL_DestroyTexture(p.tex);
        for (SDL_Texture* t : retired) SDL_DestroyTexture(t);
    }

    // A texture replaced while the frame's draws are queued may still be in the queue: it goes once
    // they are drawn.
    void retire(SDL_Texture* t) {
        if (!t) return;
        if (!draws.empty())
            retired.push_back(t);
        else
            SDL_DestroyTexture(t);
    }

    // The size to make a texture of the picture at: the largest drawn so far, never above its own size.
    static int fit(float need, int own) {
        if (!(need > 0) || !finite(need)) return own;
        return std::clamp(static_cast<int>(std::ceil(need - 0.01f)), 1, own);
    }

    bool tooSmall(const Picture& p) const {
        return (p.texW < p.imgW && fit(p.needW, p.imgW) > p.texW) || (p.texH < p.imgH && fit(p.needH, p.imgH) > p.texH);
    }

    // `needed`: the frame cannot show without it (a sprite not yet faded in is only got ready).
    SDL_Texture* picture(const std::string& name, bool needed = true) {
        std::uint64_t version = Assets::pictureVersion(name);
        if (version == 0) {
            warnOnce("no picture named \"" + name + "\"");
            return nullptr;
        }
        Picture& p = pictures[name];
        p.usedFrame = frameNo;
        bool fresh = p.version != version;
        if (!fresh && !(windowMode && p.tex && tooSmall(p))) return p.tex;
        if (!windowMode) return uploadWhole(name, p, version);
        // A new picture holds the frame until it is ready; a larger texture of one already shown is
        // waited for with the smaller one on screen.
        // `why` names what is waited for in the frame statistics.
        auto wait = [&](const char* why) -> SDL_Texture* {
            if (fresh && needed) {
                held = true;
                FrameStats::waitedFor(why + name);
            }
            return fresh ? nullptr : p.tex;
        };
        if (uploadUs > budgetUs) return wait("upload:");
        auto [ownW, ownH] = Assets::pictureSize(name);
        if (ownW <= 0 || ownH <= 0) {
            // Never made yet: never paint here, ask the workers.
            if (!Assets::pictureReady(name) && Assets::workersRunning()) {
                Assets::prefer(name);
                return wait("paint:");
            }
            return uploadWhole(name, p, version);
        }
        int fitW = fit(p.needW, ownW), fitH = fit(p.needH, ownH);
        if (!fresh && frameNo <= p.keepUntil) {
            // Growing while the size still moves (a zoom): a step ahead, so it is not remade every frame.
            fitW = std::min(ownW, fitW + fitW / 4);
            fitH = std::min(ownH, fitH + fitH / 4);
        }
        if (fitW == ownW && fitH == ownH) {
            if (!Assets::pictureReady(name) && Assets::workersRunning()) {
                Assets::prefer(name);
                return wait("repaint:");  // its pixels went with an earlier texture
            }
            return uploadWhole(name, p, version);
        }
        Image small;
        if (!Assets::takeScaled(name, fitW, fitH, small)) {
            // A new picture already painted shows whole at once, its pixels kept for settle() to cut
            // it once its size holds: waiting for the cut held a screen's first frames.
            if (fresh && Assets::workersRunning() && Assets::pictureReady(name)) return uploadKept(name, p, version);
            Assets::askScaled(name, fitW, fitH);  // made at once when there are no workers
            if (!Assets::takeScaled(name, fitW, fitH, small)) return wait("cut:");
        }
        FrameStats::Scope paint(FrameStats::Part::Paint);
        auto t0 = std::chrono::steady_clock::now();
        SDL_Texture* t = TextCache::upload(r, small);
        if (t) {
            retire(p.tex);
            p.tex = t;
            p.version = version;
            p.texW = fitW;
            p.texH = fitH;
            p.imgW = ownW;
            p.imgH = ownH;
            // Its pixels stay a moment, in case it is drawn larger straight away.
            p.keepUntil = frameNo + kKeepFrames;
            keeping.insert(name);
        } else {
            warnOnce("cannot make a texture for \"" + name + "\": " + SDL_GetError());
        }
        uploadUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        return p.tex;
    }

    // A texture of the whole picture (a screenshot's, or a window's drawn at its own size).
    SDL_Texture* uploadWhole(const std::string& name, Picture& p, std::uint64_t version) {
        FrameStats::Scope paint(FrameStats::Part::Paint);
        auto t0 = std::chrono::steady_clock::now();
        retire(p.tex);
        p.tex = nullptr;
        p.version = version;  // a picture that cannot be made is not retried until it changes
        const Image* img = Assets::picture(name);
        if (!img || img->empty() || img->px.size() != static_cast<std::size_t>(img->w) * img->h * 4) {
            warnOnce("picture \"" + name + "\" is empty or malformed");
            return nullptr;
        }
        p.tex = TextCache::upload(r, *img);
        p.texW = p.imgW = img->w;
        p.texH = p.imgH = img->h;
        if (!p.tex) warnOnce("cannot make a texture for \"" + name + "\": " + SDL_GetError());
        if (windowMode && p.tex) {
            Assets::releasePixels(name);  // the texture is the only copy needed now
            p.keepUntil = -1;
            keeping.erase(name);
        }
        uploadUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        return p.tex;
    }

    // A texture of the whole picture, to be cut to its drawn size by settle() once that holds. Its
    // pixels go at once (a worker paints them again for the cut): kept, a screen's worth of them
    // stayed beside its textures for half a second, the window's peak.
    SDL_Texture* uploadKept(const std::string& name, Picture& p, std::uint64_t version) {
        FrameStats::Scope paint(FrameStats::Part::Paint);
        auto t0 = std::chrono::steady_clock::now();
        const Image* img = Assets::picture(name);
        if (!img || img->empty() || img->px.size() != static_cast<std::size_t>(img->w) * img->h * 4) {
            warnOnce("picture \"" + name + "\" is empty or malformed");
            p.version = version;
            return nullptr;
        }
        if (SDL_Texture* t = TextCache::upload(r, *img)) {
            retire(p.tex);
            p.tex = t;
            p.version = version;
            p.texW = p.imgW = img->w;
            p.texH = p.imgH = img->h;
            p.keepUntil = frameNo + kKeepFrames;
            keeping.insert(name);
            Assets::releasePixels(name);
        } else {
            warnOnce("cannot make a texture for \"" + name + "\": " + SDL_GetError());
        }
        uploadUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        return p.tex;
    }

    // Pictures whose drawn size has settled give their pixels back, their texture cut to the largest
    // size they have been drawn at (made by a worker; the larger one serves until then).
    void settle() {
        for (auto it = keeping.begin(); it != keeping.end();) {
            Picture& p = pictures[*it];
            if (frameNo <= p.keepUntil) {
                ++it;
                continue;
            }
            int fitW = fit(p.needW, p.imgW), fitH = fit(p.needH, p.imgH);
            if (p.tex && (p.texW > fitW || p.texH > fitH)) {
                Image small;
                if (!Assets::takeScaled(*it, fitW, fitH, small)) {
                    Assets::askScaled(*it, fitW, fitH);
                    ++it;
                    continue;
                }
                FrameStats::Scope paint(FrameStats::Part::Paint);
                auto t0 = std::chrono::steady_clock::now();
                if (SDL_Texture* t = TextCache::upload(r, small)) {
                    retire(p.tex);
                    p.tex = t;
                    p.texW = fitW;
                    p.texH = fitH;
                }
                uploadUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            }
            Assets::releasePixels(*it);
            p.keepUntil = -1;
            it = keeping.erase(it);
        }
    }

    std::size_t textureBytes() const {
        std::size_t bytes = 0;
        for (const auto& [name, p] : pictures)
            if (p.tex) bytes += static_cast<std::size_t>(p.texW) * p.texH * 4;
        return bytes;
    }

    // Over the budget, the textures no live object has asked for the longest go first, so a closed
    // dialog's panel or the title's art does not stay for the rest of the run. One wanted again is
    // painted again by the workers (a few held frames as its screen opens, as the first time).
    void dropIdle() {
        if (frameNo % 30 != 0) return;
        std::size_t bytes = textureBytes();
        if (bytes <= kTextureBudgetBytes) return;
        std::vector<std::pair<long long, std::string>> idle;
        for (const auto& [name, p] : pictures)
            if (p.tex && frameNo - p.usedFrame > kIdleFrames) idle.emplace_back(p.usedFrame, name);
        std::sort(idle.begin(), idle.end());
        for (const auto& [used, name] : idle) {
            if (bytes <= kTextureBudgetBytes) break;
            Picture& p = pictures[name];
            bytes -= static_cast<std::size_t>(p.texW) * p.texH * 4;
            retire(p.tex);
            p.tex = nullptr;
            p.version = 0;  // made and uploaded again when next wanted
            p.texW = p.texH = 0;
            if (keeping.erase(name)) Assets::releasePixels(name);
            Assets::textureGone(name);
            p.keepUntil = -1;
        }
    }

    // Where a sprite lands on screen, in pixels before rotation; false when it is not drawn.
    bool drawnSize(const Object& o, const Sprite& s, Placement& pl, float& dw, float& dh) const {
        pl = place(o.worldTransform());
        if (!pl.ok) return false;
        float ppu = Camera::pixelsPerUnit();
        dw = std::fabs(s.size.x) * pl.sx * ppu;
        dh = std::fabs(s.size.y) * pl.sy * ppu;
        return dw > 0.01f && dh > 0.01f && finite(dw) && finite(dh);
    }

    // Whether the sprite lands on screen at a size in this frame (as drawSprite sees it).
    bool onScreen(const Object& o, const Sprite& s) const {
        Placement pl;
        float dw = 0, dh = 0;
        if (!drawnSize(o, s, pl, dw, dh)) return false;
        Affine m = o.worldTransform();
        return !offScreen(Camera::worldToScreen(Vec2{m.tx, m.ty}), 0.5f * std::hypot(dw, dh));
    }

    void need(const Object& o, const Sprite& s) {
        Placement pl;
        float dw = 0, dh = 0;
        if (s.picture.empty() || !drawnSize(o, s, pl, dw, dh)) return;
        Picture& p = pictures[s.picture];
        p.needW = std::max(p.needW, dw);
        p.needH = std::max(p.needH, dh);
    }

    bool offScreen(Vec2 c, float radius) const {
        return c.x + radius < 0 || c.y + radius < 0 || c.x - radius > w || c.y - radius > h;
    }

    // `dst` is the rectangle before rotation; `pivot` is relative to its top-left. Queued, and drawn
    // by flush() once the frame's draws are all known.
    void copy(SDL_Texture* t, const SDL_FRect& dst, const Placement& pl, SDL_FPoint pivot, SDL_Color mod) {
        Draw d{t, dst, pl.angle, pivot, pl.flip, mod, dst};
        if (pl.angle != 0) {
            // Where the turned rectangle can reach, a pixel wider for the software renderer's rounding.
            double rad = pl.angle / kDegPerRad;
            float c = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
            float cx = dst.x + pivot.x, cy = dst.y + pivot.y;
            float x0 = cx, y0 = cy, x1 = cx, y1 = cy;
            for (float fx : {dst.x - cx, dst.x + dst.w - cx})
                for (float fy : {dst.y - cy, dst.y + dst.h - cy}) {
                    float x = cx + fx * c - fy * sn, y = cy + fx * sn + fy * c;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            d.box = SDL_FRect{x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
        }
        draws.push_back(d);
    }

    void drawSprite(const Object& o, const Sprite& s) {
        float alpha = std::min(s.color.a, 1.0f);
        if (!(alpha > 0)) return;
        Affine m = o.worldTransform();
        Placement pl;
        float dw = 0, dh = 0;
        if (!drawnSize(o, s, pl, dw, dh)) return;
        Vec2 c = Camera::worldToScreen(Vec2{m.tx, m.ty});
        if (offScreen(c, 0.5f * std::hypot(dw, dh)) || s.picture.empty()) return;  // no picture given: nothing to draw
        SDL_Texture* t = picture(s.picture);
        if (!t) return;
        SDL_FRect dst{c.x - dw / 2, c.y - dh / 2, dw, dh};
        copy(t, dst, pl, SDL_FPoint{dw / 2, dh / 2},
             SDL_Color{to8(s.color.r), to8(s.color.g), to8(s.color.b), to8(alpha)});
    }

    // The label's texture and the size it was composed at; nullptr when there is nothing to draw.
    const TextCache::Entry* labelEntry(const Object& o, const Label& l, float pxf, float outlinePxf, int& composedPx) {
        int target = static_cast<int>(std::lround(std::min(pxf, static_cast<float>(TextCache::kMaxPx))));
        if (!windowMode) {
            // One picture of this moment (a screenshot): every label exactly at the size it is drawn.
            composedPx = target;
            return entryAt(l, target, outlinePxf);
        }
        LabelState& s = labels[o.serial()];
        if (s.frame != frameNo) {
            s.frame = frameNo;
            s.still = target == s.lastTarget ? s.still + 1 : 1;
            s.lastTarget = target;
            if (s.px <= 0) {
                // First sight: no smaller than its own size (scale 1), which is where a zoom ends; a
                // label that stays at a smaller scale is composed again there once it holds still.
                float nominal = l.size * Camera::pixelsPerUnit();
                int own = finite(nominal) && nominal >= 1
                              ? static_cast<int>(std::lround(std::min(nominal, static_cast<float>(TextCache::kMaxPx))))
                              : target;
                s.px = std::max(own, target);
            } else if (s.still >= kStillDraws && target != s.px) {
                s.px = target;
            }
        }
        composedPx = s.px;
        return entryAt(l, s.px, l.outline / l.size * static_cast<float>(s.px));
    }

    const TextCache::Entry* entryAt(const Label& l, int px, float outlinePxf) {
        int outline = 0;
        if (l.outline > 0 && finite(outlinePxf))
            outline = std::max(1, static_cast<int>(std::lround(std::min(outlinePxf, 64.0f))));
        int before = text.composedCount();
        const TextCache::Entry* e = text.get(l.text, px, l.color, outline, l.outlineColor, l.align);
        composes += text.composedCount() - before;
        return e;
    }

    // A window's label wholly off screen by any measure (each character a full em wide, the whole text
    // on one line): not composed until it comes near, so a panel waiting beside the screen costs its
    // screen's first frame nothing.
    bool farOff(const Object& o, const Label& l, float pxf, const Placement& pl) const {
        std::size_t chars = 0;
        for (unsigned char c : l.text) chars += (c & 0xC0) != 0x80;
        float reach = pxf * (static_cast<float>(chars) + 1) * std::max(1.0f, pl.sx / pl.sy) +
                      2 * std::fabs(l.outline * pl.sy * Camera::pixelsPerUnit());
        Affine m = o.worldTransform();
        return finite(reach) && offScreen(Camera::worldToScreen(Vec2{m.tx, m.ty}), reach);
    }

    void drawLabel(const Object& o, const Label& l) {
        float alpha = std::min(l.color.a, 1.0f);
        if (!(alpha > 0) || l.text.empty()) return;
        Affine m = o.worldTransform();
        Placement pl = place(m);
        if (!pl.ok) return;
        float ppu = Camera::pixelsPerUnit();
        float pxf = l.size * pl.sy * ppu;
        if (!finite(pxf) || pxf < 1 || !(l.size > 0)) return;
        if (windowMode && farOff(o, l, pxf, pl)) return;
        int composedPx = 0;
        const TextCache::Entry* e = labelEntry(o, l, pxf, l.outline * pl.sy * ppu, composedPx);
        if (!e) return;
        // Drawn at its composed size when that is the size asked for, scaled otherwise.
        int target = static_cast<int>(std::lround(std::min(pxf, static_cast<float>(TextCache::kMaxPx))));
        float k = target == composedPx ? 1.0f : std::min(pxf, static_cast<float>(TextCache::kMaxPx)) / composedPx;
        // The text's own box (outline excluded) sits against the anchor as the alignment says.
        float stretch = pl.sx / pl.sy;  // a label scaled unevenly is drawn stretched
        float boxW = static_cast<float>(e->w) * stretch * k, boxH = static_cast<float>(e->h) * k;
        float pad = static_cast<float>(e->pad) * k, padX = pad * stretch;
        float innerW = boxW - 2 * padX, innerH = boxH - 2 * pad;
        float ox = l.align == HAlign::Left ? 0 : l.align == HAlign::Right ? -innerW : -innerW / 2;
        float oy = l.valign == VAlign::Top ? 0 : l.valign == VAlign::Bottom ? -innerH : -innerH / 2;
        ox -= padX;
        oy -= pad;
        // A flip mirrors the box about the anchor, not about its own centre.
        if (pl.flip == SDL_FLIP_HORIZONTAL) ox = -ox - boxW;
        if (pl.flip == SDL_FLIP_VERTICAL) oy = -oy - boxH;
        Vec2 a = Camera::worldToScreen(Vec2{m.tx, m.ty});
        float reach = std::hypot(std::max(std::fabs(ox), std::fabs(ox + boxW)),
                                 std::max(std::fabs(oy), std::fabs(oy + boxH)));
        if (offScreen(a, reach)) return;
        SDL_FRect dst{a.x + ox, a.y + oy, boxW, boxH};
        copy(e->tex, dst, pl, SDL_FPoint{-ox, -oy}, SDL_Color{255, 255, 255, to8(alpha)});
    }

    static bool overlap(const SDL_FRect& a, const SDL_FRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    static SDL_FRect unite(const SDL_FRect& a, const SDL_FRect& b) {
        float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        return SDL_FRect{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
    }

    // Draws the queued copies, each texture's together where that changes no pixel: a draw joins an
    // earlier batch of its texture when it overlaps nothing drawn after that batch. Every texture
    // change costs the software renderer a copy of its whole texturing state for the frame (tens of
    // kilobytes), and a screen of cards and their labels changes texture at nearly every draw.
    void flush() {
        batches.clear();
        for (int i = 0; i < static_cast<int>(draws.size()); ++i) {
            const Draw& d = draws[i];
            int join = -1;
            int stop = std::max(0, static_cast<int>(batches.size()) - kBatchLookBack);
            for (int b = static_cast<int>(batches.size()) - 1; b >= stop; --b) {
                const Batch& bt = batches[b];
                if (bt.t == d.t) {
                    join = b;
                    break;
                }
                if (overlap(bt.box, d.box) &&
                    std::any_of(bt.draws.begin(), bt.draws.end(), [&](int k) { return overlap(draws[k].box, d.box); }))
                    break;
            }
            if (join < 0) {
                batches.push_back(Batch{d.t, d.box, {}});
                join = static_cast<int>(batches.size()) - 1;
            } else {
                batches[join].box = unite(batches[join].box, d.box);
            }
            batches[join].draws.push_back(i);
        }
        switches = static_cast<int>(batches.size());
        for (const Batch& b : batches)
            for (int k : b.draws) {
                const Draw& d = draws[k];
                SDL_SetTextureColorMod(d.t, d.mod.r, d.mod.g, d.mod.b);
                SDL_SetTextureAlphaMod(d.t, d.mod.a);
                if (d.angle == 0 && d.flip == SDL_FLIP_NONE)
                    SDL_RenderCopyF(r, d.t, nullptr, &d.dst);  // rotation is slow in software: only when needed
                else
                    SDL_RenderCopyExF(r, d.t, nullptr, &d.dst, d.angle, &d.pivot, d.flip);
            }
        draws.clear();
        for (SDL_Texture* t : retired) SDL_DestroyTexture(t);
        retired.clear();
    }

    // Window mode: every picture of the scene made and uploaded before its first frame shows, the
    // uploads spread over frames by the budget.
    bool prepare(const std::vector<Object*>& list) {
        budgetUs = held ? kHeldBudgetUs : kUploadBudgetUs;
        held = false;
        uploadUs = 0;
        for (Object* o : list)
            if (o->sprite && o->sprite->visible) need(*o, *o->sprite);
        for (Object* o : list)
            if (o->sprite && o->sprite->visible && o->sprite->color.a > 0 && !o->sprite->picture.empty() &&
                onScreen(*o, *o->sprite))
                picture(o->sprite->picture);
        // Sprites not drawn in this frame (waiting to fade in, like a creature under its tiles, or still
        // off screen or without a size, like a panel about to slide or zoom in) get their textures too,
        // without holding the frame, so they do not hold it when they appear.
        for (Object* o : list)
            if (!held && o->sprite && o->sprite->visible && !o->sprite->picture.empty() &&
                !(o->sprite->color.a > 0 && onScreen(*o, *o->sprite)))
                picture(o->sprite->picture, false);
        // Labels too: a scene of many labels is composed over a few held frames, not in one long one.
        auto t0 = std::chrono::steady_clock::now();
        for (Object* o : list) {
            if (held) break;
            if (!o->label || !o->label->visible || o->label->text.empty() || !(o->label->color.a > 0)) continue;
            if (std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() + uploadUs >
                budgetUs) {
                held = true;
                FrameStats::waitedFor("labels");
                break;
            }
            const Label& l = *o->label;
            Placement pl = place(o->worldTransform());
            float pxf = l.size * pl.sy * Camera::pixelsPerUnit();
            if (!pl.ok || !finite(pxf) || pxf < 1 || !(l.size > 0) || farOff(*o, l, pxf, pl)) continue;
            int composedPx = 0;
            labelEntry(*o, l, pxf, l.outline * pl.sy * Camera::pixelsPerUnit(), composedPx);
        }
        settle();
        return !held;
    }

    void forgetGoneLabels() {
        if (frameNo % 60 != 0) return;
        for (auto it = labels.begin(); it != labels.end();)
            it = frameNo - it->second.frame > TextCache::kEvictAfter ? labels.erase(it) : std::next(it);
    }
};

Renderer::Renderer(SDL_Renderer* target) {
    // Read when textures are made: pictures are drawn at many sizes, nearest would shimmer.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    impl_ = std::make_unique<Impl>(target);
}

Renderer::~Renderer() = default;

void Renderer::setWindowMode(bool on) { impl_->windowMode = on; }

int Renderer::composeCount() const { return impl_->composes; }

std::size_t Renderer::textureBytes() const { return impl_->textureBytes(); }

std::pair<int, int> Renderer::textureSize(const std::string& picture) const {
    auto it = impl_->pictures.find(picture);
    if (it == impl_->pictures.end() || !it->second.tex) return {0, 0};
    return {it->second.texW, it->second.texH};
}

bool Renderer::draw() {
    Impl& d = *impl_;
    SDL_Renderer* r = d.r;
    if (!r) return false;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return false;
    Camera::View v = Camera::fit(outW, outH, d.shapeW, d.shapeH);
    d.w = v.w;
    d.h = v.h;
    Camera::setScreen(d.w, d.h);
    ++d.frameNo;
    std::vector<Object*> list = Engine::drawList();
    if (d.windowMode && !d.prepare(list)) return false;
    bool boxed = v.w != outW || v.h != outH;
    SDL_Color bg = boxed ? kBars : kClear;
    SDL_RenderSetViewport(r, nullptr);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(r);
    // Blended from the start, the fill included, so a software renderer needs no second way of filling.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (boxed) {
        SDL_Rect vp{v.x, v.y, v.w, v.h};
        SDL_RenderSetViewport(r, &vp);
        SDL_Rect all{0, 0, v.w, v.h};
        SDL_SetRenderDrawColor(r, kClear.r, kClear.g, kClear.b, kClear.a);
        SDL_RenderFillRect(r, &all);
    }
    for (Object* o : list) {
        if (o->sprite && o->sprite->visible) d.drawSprite(*o, *o->sprite);
        if (o->label && o->label->visible) d.drawLabel(*o, *o->label);
    }
    d.flush();
    d.text.endFrame();
    d.forgetGoneLabels();
    if (d.windowMode) d.dropIdle();
    if (d.windowMode && FrameStats::enabled()) FrameStats::textureBytes(d.textureBytes() + d.text.bytes());
    // Back to the whole output, so a screenshot reads the bars too.
    if (boxed) SDL_RenderSetViewport(r, nullptr);
    return true;
}

int Renderer::textureChanges() const { return impl_->switches; }

void Renderer::setPictureShape(int w, int h) {
    impl_->shapeW = w;
    impl_->shapeH = h;
}

}  // namespace eng
