#include "SimPlayer.h"

#include <algorithm>
#include <array>

#include "board/Game_mgr.h"
#include "board/Mofu.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "screens/Menu_mgr.h"
#include "state/Main.h"

namespace {

enum class Tile { none, fluff, done, blank };
constexpr std::array<std::pair<int, int>, 4> kSides{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

}  // namespace

struct SimPlayer::Board {
    std::array<std::array<Tile, 20>, 20> tile{};
    int n = 0;
    bool versus = false;

    Board() {
        versus = Menu_mgr::mode == 2;
        n = Game_mgr::side();
        for (eng::Object* o : eng::Engine::objects()) {
            if (o->destroyed()) continue;
            const Mofu* m = o->get<Mofu>();
            if (!m || m->x < 1 || m->x > n || m->y < 1 || m->y > n) continue;
            tile[m->x][m->y] = m->blank ? Tile::blank : m->sta == 0 ? Tile::fluff : Tile::done;
        }
    }
    bool inside(int i, int j) const { return i >= 1 && i <= n && j >= 1 && j <= n; }
    // One of the player's own five lies there (a battle only): the player hid it and sees it.
    bool own(int i, int j) const { return versus && inside(i, j) && Game_mgr::hit[i][j] >= 11; }
    bool ownNear(int i, int j) const {
        return own(i, j) || own(i - 1, j) || own(i + 1, j) || own(i, j - 1) || own(i, j + 1);
    }
};

std::optional<SimPlayer::Policy> SimPlayer::parse(const std::string& name) {
    if (name == "random") return Policy::random;
    if (name == "hint") return Policy::hint;
    if (name == "perfect") return Policy::perfect;
    return std::nullopt;
}

const char* SimPlayer::name(Policy p) {
    switch (p) {
    case Policy::random: return "random";
    case Policy::hint: return "hint";
    case Policy::perfect: return "perfect";
    }
    return "";
}

SimPlayer::SimPlayer(Policy policy, std::uint64_t seed) : policy_(policy), rng_(seed ^ 0x51A7E5EEDULL) {}

std::vector<SimPlayer::Cell> SimPlayer::shapeFits(const Board& b) const {
    // The creatures the player looks for: the card's in collect mode; in a battle the opponent's team
    // is not shown, so any of the twenty.
    std::vector<int> kinds;
    if (b.versus) {
        for (int id = 1; id <= 20; ++id) kinds.push_back(id);
    } else if (Game_mgr::stage()) {
        kinds.push_back(Game_mgr::stage());
    }
    std::array<std::array<int, 20>, 20> part{};  // 1: a marked cell of a creature not yet found
    for (const Tap& t : taps_)
        if (t.part && b.inside(t.cell.first, t.cell.second) && b.tile[t.cell.first][t.cell.second] == Tile::done)
            part[t.cell.first][t.cell.second] = 1;
    auto open = [&](int i, int j) {
        if (!b.inside(i, j) || b.own(i, j)) return false;
        return part[i][j] || (b.tile[i][j] == Tile::fluff &&
                              std::find(refused_.begin(), refused_.end(), Cell{i, j}) == refused_.end());
    };
    std::array<std::array<double, 20>, 20> score{};
    double best = 0;
    for (int id : kinds) {
        auto cells = Game_mgr::shape(id);
        cells.resize(std::clamp<std::size_t>(static_cast<std::size_t>(Main::neko_hex[id]), 1, cells.size()));
        for (int pi = 1; pi <= b.n; ++pi)
            for (int pj = 1; pj <= b.n; ++pj) {
                if (!part[pi][pj]) continue;
                for (const auto& [kx, ky] : cells) {
                    const int ax = pi - kx, ay = pj - ky;
                    int covered = 0;
                    bool fits = true;
                    for (const auto& [dx, dy] : cells) {
                        fits = fits && open(ax + dx, ay + dy);
                        if (fits && part[ax + dx][ay + dy]) ++covered;
                    }
                    if (!fits) continue;
                    // A place over more of the marked cells is likelier the one.
                    for (const auto& [dx, dy] : cells) {
                        const int x = ax + dx, y = ay + dy;
                        if (part[x][y]) continue;
                        score[x][y] += covered * covered;
                        best = std::max(best, score[x][y]);
                    }
                }
            }
    }
    std::vector<Cell> out;
    if (best > 0)
        for (int i = 1; i <= b.n; ++i)
            for (int j = 1; j <= b.n; ++j)
                if (score[i][j] == best) out.emplace_back(i, j);
    return out;
}

std::optional<SimPlayer::Cell> SimPlayer::choose() {
    const Board b;
    auto tappable = [&](int i, int j) {
        if (!b.inside(i, j) || b.tile[i][j] != Tile::fluff || b.own(i, j)) return false;
        return std::find(refused_.begin(), refused_.end(), Cell{i, j}) == refused_.end();
    };
    std::vector<Cell> all;
    for (int i = 1; i <= b.n; ++i)
        for (int j = 1; j <= b.n; ++j)
            if (tappable(i, j)) all.emplace_back(i, j);
    if (all.empty()) return std::nullopt;

    std::vector<Cell> pick;
    if (policy_ == Policy::perfect) {
        for (auto [i, j] : all)
            if (Game_mgr::hit[i][j] >= 1 && Game_mgr::hit[i][j] <= 9) pick.emplace_back(i, j);
        // A creature is finished before the next one is begun, as someone who knows the board would.
        if (!pick.empty()) {
            int slot = Game_mgr::hit[pick.front().first][pick.front().second];
            for (auto [i, j] : pick) slot = std::min(slot, Game_mgr::hit[i][j]);
            std::erase_if(pick, [&](const Cell& c) { return Game_mgr::hit[c.first][c.second] != slot; });
            return pick.front();
        }
    } else if (policy_ == Policy::hint) {
        // A plain sparkle says nothing lies under that tile nor beside it; next to the player's own
        // creatures a sparkle says nothing the player did not know.
        std::array<std::array<bool, 20>, 20> empty{};
        for (const Tap& t : taps_) {
            auto [i, j] = t.cell;
            if (t.hint || b.ownNear(i, j)) continue;
            empty[i][j] = true;
            for (auto [dx, dy] : kSides)
                if (b.inside(i + dx, j + dy)) empty[i + dx][j + dy] = true;
        }
        std::vector<Cell> besidePart, besideHint, unknown;
        auto add = [](std::vector<Cell>& v, Cell c) {
            if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
        };
        for (const Tap& t : taps_) {
            auto [i, j] = t.cell;
            // A marked cell whose tile still stands belongs to a creature not yet found.
            const bool openPart = t.part && b.inside(i, j) && b.tile[i][j] == Tile::done;
            const bool usefulHint = t.hint && !b.ownNear(i, j);
            for (auto [dx, dy] : kSides) {
                const int x = i + dx, y = j + dy;
                if (!tappable(x, y)) continue;
                if (openPart) add(besidePart, {x, y});
                if (usefulHint && !empty[x][y]) add(besideHint, {x, y});
            }
        }
        for (auto c : all)
            if (!empty[c.first][c.second]) unknown.push_back(c);
        std::sort(besidePart.begin(), besidePart.end());
        std::sort(besideHint.begin(), besideHint.end());
        // Next to a marked cell, the player goes where the creature's shape (its picture on the card)
        // can still lie over that cell.
        std::vector<Cell> byShape = shapeFits(b);
        pick = !byShape.empty()      ? byShape
               : !besidePart.empty() ? besidePart
               : !besideHint.empty() ? besideHint
                                     : unknown;
    }
    if (pick.empty()) pick = all;
    std::uniform_int_distribution<std::size_t> d(0, pick.size() - 1);
    return pick[d(rng_)];
}

void SimPlayer::learn(Cell cell, std::uint64_t serialBefore) {
    Tap t{cell};
    bool tileStands = false;
    for (eng::Object* o : eng::Engine::objects()) {
        if (o->destroyed()) continue;
        if (const Mofu* m = o->get<Mofu>(); m && m->x == cell.first && m->y == cell.second) tileStands = true;
        if (o->serial() <= serialBefore) continue;
        if (o->name == "tap_eff[1]") t.hint = true;
        if (o->name.rfind("res_", 0) == 0 && o->name != "res_0") t.part = true;
    }
    // The last covered cell of a creature takes its tile away with the creature's other tiles.
    if (!tileStands) t.part = true;
    taps_.push_back(t);
}
