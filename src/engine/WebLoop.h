#pragma once
#include <functional>
#include <string>

#include "engine/Script.h"

namespace eng {

// The loop in a browser (built only there): the browser calls a turn at each display refresh, so
// the program hands the loop over and returns instead of looping itself. A driver script plays on a
// thread of its own, which blocks as the script would on the desktop while every frame, restart
// and screenshot it asks for runs on the page's thread between refreshes; the two take turns, so
// the game's state is only ever touched by one of them.
//
// The page (web/page) reads what the game tells it through window.mofu: dump() returns what --dump
// writes, done turns true when a script has ended and scriptError holds its failure (or null).
class WebLoop {
public:
    using Turn = std::function<bool()>;  // one turn of the window's loop; true when a frame ran
    static void run(Turn turn, const std::string& script, Script::Hooks hooks);
};

}  // namespace eng
