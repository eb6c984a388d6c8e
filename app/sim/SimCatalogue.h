#pragma once
#include <array>
#include <string>

#include <nlohmann/json.hpp>

// The creature numbers a run plays with: the shipped catalogue with a designer's overrides from a JSON
// file, e.g. {"6": {"bullet": 9}, "20": {"qua": 2, "point": 30}}. Keys are creature ids 1..20; the
// numbers are bullet (taps), qua (creatures hidden), point, hex (board side), neko_hex (cells of one
// creature, at most its shape's), neko_size_x and neko_size_y.
class SimCatalogue {
public:
    struct Numbers {
        int bullet = 0, qua = 0, point = 0, hex = 0, neko_hex = 0, neko_size_x = 0, neko_size_y = 0;
    };

    SimCatalogue();  // the shipped numbers
    // Applies the overrides in `text`; false with `error` set (and nothing changed) when the file
    // is not such an object or a number is out of what the board can play.
    bool override(const std::string& text, std::string& error);
    bool loadFile(const std::string& path, std::string& error);

    const Numbers& operator[](int id) const { return numbers_.at(static_cast<std::size_t>(id)); }
    const nlohmann::json& overrides() const { return overrides_; }
    // Fills Main's catalogue arrays with these numbers, as the load frame would.
    void apply() const;

private:
    std::array<Numbers, 21> numbers_{};
    nlohmann::json overrides_ = nlohmann::json::object();
};
