/*
 * Collects reset callbacks by stage and runs them around the reset of the registered fields. The
 * lists are not emptied, so fresh() can be repeated.
 */
#include "engine/Process.h"

#include <array>
#include <vector>

#include "engine/Fields.h"

namespace eng {

namespace {
// Built on first use, so a registration from another file's static initialiser cannot come too
// early.
std::array<std::vector<std::function<void()>>, 3>& stages() {
    static std::array<std::vector<std::function<void()>>, 3> s;  // filled from static initialisers
    return s;
}
}  // namespace

bool Process::onFresh(Stage stage, std::function<void()> fn) {
    stages()[static_cast<int>(stage)].push_back(std::move(fn));
    return true;
}

void Process::fresh() {
    for (auto& fn : stages()[static_cast<int>(Stage::Close)]) fn();
    for (auto& fn : stages()[static_cast<int>(Stage::Clear)]) fn();
    Fields::resetAll();
    for (auto& fn : stages()[static_cast<int>(Stage::Restore)]) fn();
}

}  // namespace eng
