/*
 * Keeps the table of registered fields, class name to field name to Entry, and resolves text paths
 * against it. get, set and has share lookup, which splits a path into class, field and indexes;
 * the Entry's own closures then do the typed reading or writing. dump and resetAll walk the whole
 * table instead.
 */
#include "engine/Fields.h"

#include <cctype>

namespace eng {

// A function-local static is built on first use, so static initialisers of other source files can
// register fields whatever order they run in.
std::map<std::string, std::map<std::string, Fields::Entry>>& Fields::table() {
    static std::map<std::string, std::map<std::string, Entry>> t;
    return t;
}

std::vector<std::function<void()>>& Fields::resets() {
    static std::vector<std::function<void()>> r;
    return r;
}

bool Fields::onReset(std::function<void()> fn) {
    resets().push_back(std::move(fn));
    return true;
}

// "Main.grid[2][5]" gives cls "Main", name "grid" and idx {2, 5}. Indexes are only parsed here;
// the Entry checks them against the real bounds.
Fields::Entry& Fields::lookup(const std::string& path, std::vector<int>& idx) {
    auto dot = path.find('.');
    if (dot == std::string::npos || dot == 0) throw FieldError("not a field path (Class.field): " + path);
    std::string cls = path.substr(0, dot);
    auto br = path.find('[', dot);
    std::string name = path.substr(dot + 1, br == std::string::npos ? std::string::npos : br - dot - 1);
    idx.clear();
    std::size_t i = br;
    while (i != std::string::npos && i < path.size()) {
        if (path[i] != '[') throw FieldError("bad index in " + path);
        auto close = path.find(']', i);
        if (close == std::string::npos || close == i + 1) throw FieldError("bad index in " + path);
        std::string num = path.substr(i + 1, close - i - 1);
        for (char c : num)
            if (!std::isdigit(static_cast<unsigned char>(c))) throw FieldError("bad index in " + path);
        // Six digits at most keeps std::stoi within int.
        if (num.size() > 6) throw FieldError("index too large in " + path);
        idx.push_back(std::stoi(num));
        i = close + 1;
    }
    auto c = table().find(cls);
    if (c == table().end()) throw FieldError("no class-wide fields of a class named " + cls);
    auto f = c->second.find(name);
    if (f == c->second.end()) throw FieldError("no class-wide field " + cls + "." + name);
    return f->second;
}

nlohmann::json Fields::get(const std::string& path) {
    std::vector<int> idx;
    Entry& e = lookup(path, idx);
    return e.get(idx.data(), static_cast<int>(idx.size()));
}

void Fields::set(const std::string& path, const nlohmann::json& value) {
    std::vector<int> idx;
    Entry& e = lookup(path, idx);
    e.set(idx.data(), static_cast<int>(idx.size()), value);
}

// Bounds are not looked at: an index past the end still counts as present.
bool Fields::has(const std::string& path) {
    try {
        std::vector<int> idx;
        lookup(path, idx);
        return true;
    } catch (const FieldError&) {
        return false;
    }
}

nlohmann::json Fields::dump() {
    // Starting from an object makes an empty registry dump as {} and not null.
    nlohmann::json out = nlohmann::json::object();
    for (auto& [cls, fields] : table())
        for (auto& [name, e] : fields) out[cls][name] = e.get(nullptr, 0);
    return out;
}

// Hooks run after the fields, in registration order, so they see start values.
void Fields::resetAll() {
    for (auto& [cls, fields] : table())
        for (auto& [name, e] : fields) e.reset();
    for (auto& fn : resets()) fn();
}

}  // namespace eng
