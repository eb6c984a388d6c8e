#include "versus/Neko_Arr.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "board/Game_mgr.h"
#include "board/Neko.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "state/Main.h"
#include "state/MenuState.h"

namespace {

constexpr float kCell = 116;  // board spacing of a versus board, both ways
constexpr float kRow = 120;   // the pictures' row step, a little wider than the tiles'
constexpr float kOutline = 2.9f;  // a cell's outline across, in the piece's own units (38 to a unit)

const eng::Color kFits = eng::Color::rgba(120, 230, 140);
const eng::Color kClash = eng::Color::rgba(255, 90, 90);
const eng::Color kUntested = eng::Color::rgba(255, 255, 255);

}  // namespace

void Neko_Arr::registerResource() {
    eng::Engine::addResource("neko_arr", [](eng::Object& o) {
        o.sprite.emplace();
        o.sprite->size = {3, 3};
        o.sprite->order = 300;
        o.touch.emplace();
        o.touch->size = {3, 3};
        o.add<Neko_Arr>();
    });
}

int Neko_Arr::numFromName(const std::string& name) {
    static const struct {
        const char* pattern;
        int num;
    } table[] = {{"neko_11", 11}, {"neko_12", 12}, {"neko_13", 13}, {"neko_14", 14}, {"neko_15", 15}};
    int n = 0;
    for (const auto& t : table)
        if (name.find(t.pattern) != std::string::npos) n = t.num;
    return n;
}

int Neko_Arr::roundHalfEven(float v) {
    const float f = std::floor(v);
    const float d = v - f;
    int r = static_cast<int>(f);
    if (d > 0.5f || (d == 0.5f && r % 2 != 0)) ++r;
    return r;
}

int Neko_Arr::creature() const {
    const int k = slot();
    if (k == 0) return 0;
    const int id = Main::user_card[k];
    return id >= 1 && id <= 20 ? id : 0;
}

void Neko_Arr::start() {
    eng::Object& o = object();
    num = numFromName(o.name);
    const int id = creature();
    if (id) {
        o.sprite->picture = Neko::neko[id];
        // Drawn over the creature's whole footprint, like its piece on the board.
        const eng::Vec2 foot{3.0f * static_cast<float>(std::max(1, Main::neko_size_x[id])),
                             3.0f * static_cast<float>(std::max(1, Main::neko_size_y[id]))};
        o.sprite->size = foot;
        o.touch->size = foot;
        // The picture spans the shape's whole box; the outlines show the cells it really holds, so a
        // player can see why a drop over another picture's empty corner fits and one over its cells
        // does not.
        const auto cells = Game_mgr::shape(id);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            eng::Object* c = eng::Engine::make(fmt::format("cell_{}_{}", num, i), &o);
            c->sprite.emplace();
            c->sprite->picture = "ui/cell";
            c->sprite->size = {kOutline, kOutline};
            c->sprite->order = o.sprite->order + 1;
            c->sprite->color = kUntested;
            eng::Engine::finishMake(c);
            outlines.push_back(c);
        }
    } else {
        o.sprite->visible = false;
    }
    eng::Engine::putUnder(&o, "C_UI2");
    o.scale = {size.x, size.y};
    tmp = {o.pos.x, o.pos.y, -1};
    o.pos = tmp;
}

void Neko_Arr::step() {
    const int k = slot();
    if (k == 0) return;
    const int state = Game_mgr::sta;
    if (state == Game_mgr::kAutoHide && Game_mgr::user[k] != 2) {
        x = eng::Random::range(-4, 5);
        y = eng::Random::range(-4, 5);
        adj();
        return;
    }
    if ((state == Game_mgr::kAutoHide || state == Game_mgr::kLaidOut) && sta == 1) {
        if (fits()) {
            Game_mgr::user[k] = 3;
            eng::Log::info(fmt::format("kita正 {}", k));
        } else {
            Game_mgr::user[k] = 1;
            eng::Log::info(fmt::format("kita否 {}", k));
        }
    }
    const int mark = Game_mgr::user[k];
    for (eng::Object* c : outlines) c->sprite->color = mark == 3 ? kFits : mark == 1 ? kClash : kUntested;
    if (state == 5) becomePiece();
}

bool Neko_Arr::fits() {
    const auto cells = Game_mgr::shape(creature());
    const int ax = x + 5, ay = y + 5;
    const int n = MenuState::mode == 2 ? 9 : Game_mgr::side();
    int out = 0;
    for (auto [dx, dy] : cells) {
        if (ax + dx < 1 || ax + dx > n) ++out;
        if (ay + dy < 1 || ay + dy > n) ++out;
    }
    if (out) return false;
    int taken = 0;
    for (auto [dx, dy] : cells) {
        const int v = Game_mgr::hit[ax + dx][ay + dy];
        if (v != 0 && (v < 11 || v > 15)) ++taken;  // a blank cell
    }
    // Of two pieces on the same cells the one that lay there first keeps them: a piece dropped onto
    // another is the one that does not fit, whatever order the pieces check themselves in.
    for (int other = 11; other <= 15; ++other) {
        if (other == num) continue;
        eng::Object* o = eng::Engine::find(fmt::format("neko_{}", other));
        const Neko_Arr* q = o ? o->get<Neko_Arr>() : nullptr;
        if (!q || q->sta != 1 || !q->placedBefore(*this)) continue;
        for (auto [qx, qy] : Game_mgr::shape(q->creature()))
            for (auto [dx, dy] : cells)
                if (q->x + qx == x + dx && q->y + qy == y + dy) ++taken;
    }
    if (taken) return false;
    for (auto [dx, dy] : cells) Game_mgr::hit[ax + dx][ay + dy] = num;
    return true;
}

void Neko_Arr::adj() {
    const int c = creature();
    const int w = Main::neko_size_x[c], h = Main::neko_size_y[c];
    // Each clamp keeps the whole shape on the board for its width (then its height).
    auto clamp = [](int v, int extent) {
        if (v > 3) v = 4;
        if (v < -3) v = -4;
        if (extent == 4 && v > 1) v = 2;
        if (extent > 2) {
            if (v > 2) v = 3;
            if (v < -2) v = -3;
        }
        if (extent == 2 && v > 2) v = 3;
        return v;
    };
    x = clamp(x, w);
    tmp.x = kCell * static_cast<float>(x) + (w % 2 == 0 ? kCell / 2 : 0);
    y = clamp(y, h);
    tmp.y = kRow * static_cast<float>(y) + (h % 2 == 0 ? kRow / 2 : 0);
    // The picture is centred on the shape's box, but a shape's anchor is not always its lower-left
    // cell: move the anchor so the cells lie under the picture.
    switch (c) {
    case 9:
    case 13:
    case 16: y += 1; break;
    case 11:
    case 18: y -= 1; break;
    case 12:
    case 15:
    case 17: x -= 1; break;
    case 14:
    case 19:
        x -= 1;
        y += 1;
        break;
    default: break;
    }
    object().pos = tmp;
    placedFrame = eng::Engine::frameCount();
    placeOutlines();
    Game_mgr::user[slot()] = 2;
    sta = 1;
}

void Neko_Arr::placeOutlines() {
    const auto cells = Game_mgr::shape(creature());
    for (std::size_t i = 0; i < outlines.size() && i < cells.size(); ++i) {
        // Where the cell's tile stands, in the piece's own units.
        const float cx = kCell * static_cast<float>(x + cells[i].first),
                    cy = kCell * static_cast<float>(y + cells[i].second);
        outlines[i]->pos = {(cx - tmp.x) / size.x, (cy - tmp.y) / size.y, 0};
    }
}

void Neko_Arr::press(eng::Vec2 p) {
    if (Game_mgr::sta != Game_mgr::kLaidOut) return;
    const eng::Vec2 w = object().worldPos();
    screenPoint = {eng::Camera::worldToScreen(w).x, eng::Camera::worldToScreen(w).y, 0};
    // The board is flat, so taking the touch into the world at the piece's depth is the touch itself.
    offset = {w.x - p.x, w.y - p.y, 0};
}

void Neko_Arr::drag(eng::Vec2 p) {
    if (Game_mgr::sta != Game_mgr::kLaidOut) return;
    eng::Object& o = object();
    const eng::Vec2 world{p.x + offset.x, p.y + offset.y};
    const eng::Vec2 local = o.parent() ? o.parent()->toLocal(world) : world;
    tmp.x = local.x;
    tmp.y = local.y;
    o.pos = tmp;
}

void Neko_Arr::release(eng::Vec2) {
    if (Game_mgr::sta != Game_mgr::kLaidOut) return;
    // Rows are divided by the column step too: what the player sees lands on the grid of the tiles.
    x = roundHalfEven(tmp.x / kCell);
    y = roundHalfEven(tmp.y / kCell);
    adj();
}

void Neko_Arr::becomePiece() {
    eng::Object& o = object();
    eng::Object* p = eng::Engine::create("neko", {tmp.x, tmp.y, -1}, o.rot);
    p->name = fmt::format("neko_{} [{}] [{}]", num, x, y);
    eng::Engine::destroy(&o);
}
