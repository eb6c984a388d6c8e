/*
 * Keeps one set of creature numbers per run, starting from the shipped catalogue. override()
 * checks a JSON document and lays it over them, loadFile() does the same from a file, and apply()
 * writes the result into Main's arrays, where the game reads it. Overrides therefore have no
 * effect on a game until apply() is called.
 */
#include "SimCatalogue.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "board/Game_mgr.h"
#include "state/Catalogue.h"
#include "state/Main.h"

using nlohmann::json;

SimCatalogue::SimCatalogue() {
    for (int id = 1; id <= Catalogue::kCount; ++id) {
        const Catalogue::Creature& c = *Catalogue::get(id);
        // The order must match the members of Numbers: all are int, so a swapped pair would still
        // compile. Index 0 stays zero because ids start at 1.
        numbers_[static_cast<std::size_t>(id)] = {c.bullet,   c.qua,         c.point,      c.hex,
                                                  c.neko_hex, c.neko_size_x, c.neko_size_y};
    }
}

bool SimCatalogue::override(const std::string& text, std::string& error) {
    // With exceptions turned off, bad JSON comes back as a discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the catalogue file is not a JSON object of creature ids";
        return false;
    }
    // All changes go to a copy, so an error in a later creature leaves the earlier ones unapplied
    // too. The copy starts from the current numbers, so a second call builds on the first.
    auto numbers = numbers_;
    for (const auto& [key, fields] : doc.items()) {
        int id = 0;
        try {
            std::size_t used = 0;
            id = std::stoi(key, &used);
            // "6x" converts to 6 but uses one character of two, so it becomes 0 and fails the
            // range check below, as does text that stoi rejects.
            if (used != key.size()) id = 0;
        } catch (const std::exception&) {
            id = 0;
        }
        if (id < 1 || id > Catalogue::kCount) {
            error = fmt::format("\"{}\" is not a creature id (1..20)", key);
            return false;
        }
        if (!fields.is_object()) {
            error = fmt::format("creature {}: wants an object of numbers, e.g. {{\"bullet\": 9}}", id);
            return false;
        }
        Numbers& n = numbers[static_cast<std::size_t>(id)];
        // A creature's cells follow its shape, so it can cover fewer cells but never more; the other
        // limits are what the board's tables and the six hidden pieces can show.
        const int cells = static_cast<int>(Game_mgr::shape(id).size());
        // Each row ties a JSON name to the member it sets and its inclusive limits. The pointers
        // lead into `n`, so the table is built anew for each creature.
        struct Field {
            const char* name;
            int* value;
            int min, max;
        } table[] = {{"bullet", &n.bullet, 1, 1000},       {"qua", &n.qua, 1, 6},
                     {"point", &n.point, 0, 100000},       {"hex", &n.hex, 4, 9},
                     {"neko_hex", &n.neko_hex, 1, cells},  {"neko_size_x", &n.neko_size_x, 1, 9},
                     {"neko_size_y", &n.neko_size_y, 1, 9}};
        for (const auto& [name, value] : fields.items()) {
            Field* f = nullptr;
            for (auto& t : table)
                if (name == t.name) f = &t;
            if (!f) {
                error = fmt::format(
                    "creature {}: no number \"{}\" (bullet, qua, point, hex, neko_hex, neko_size_x, "
                    "neko_size_y)",
                    id, name);
                return false;
            }
            // Compared as long long before narrowing, so 5000000000 is refused rather than wrapped
            // into range. A value such as 9.0 is not an integer to the JSON library and is refused
            // as well.
            if (!value.is_number_integer() || value.get<long long>() < f->min || value.get<long long>() > f->max) {
                error = fmt::format("creature {}: {} must be a whole number {}..{}, not {}", id, name, f->min, f->max,
                                    value.dump());
                return false;
            }
            *f->value = value.get<int>();
        }
    }
    // Reached only when every field has passed.
    numbers_ = numbers;
    overrides_ = doc;
    return true;
}

bool SimCatalogue::loadFile(const std::string& path, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read the catalogue file " + path;
        return false;
    }
    std::stringstream text;
    text << f.rdbuf();
    if (!override(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void SimCatalogue::apply() const {
    // Runs first so that the loop's numbers replace the shipped ones and not the other way round.
    Catalogue::fill();
    for (int id = 1; id <= Catalogue::kCount; ++id) {
        const Numbers& n = numbers_[static_cast<std::size_t>(id)];
        Main::bullet[id] = n.bullet;
        Main::qua[id] = n.qua;
        Main::point[id] = n.point;
        Main::hex[id] = n.hex;
        Main::neko_hex[id] = n.neko_hex;
        Main::neko_size_x[id] = n.neko_size_x;
        Main::neko_size_y[id] = n.neko_size_y;
    }
}
