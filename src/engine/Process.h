#pragma once
#include <functional>

namespace eng {

// What a new process of the game starts from, in one call. Every class-wide state registers how it
// goes back to its process-start value: the game's fields with MOFU_FIELD (Fields), the engine's own
// state with Process::onFresh next to its definition. The program's start, the driver's `restart` and
// the tests' shared fixture all call fresh(), so they cannot drift apart.
//
// Left alone on purpose, because a real second start of the process would find them the same:
// - the platform: the backend and the hooks it installs in Device, the screen size (Camera), the
//   device clock (Clock) and the data folder;
// - code registered at start-up: scenes and resources (Engine), pictures and sounds (Assets);
// - caches that never change behaviour: painted pictures, the renderer's textures, the text cache
//   (a name always paints the same picture, a text always lays out the same way).
class Process {
public:
    // Stages run in this order; within a stage the order is not defined.
    enum class Stage {
        Close,    // what must be flushed while the rest still stands (the save store)
        Clear,    // live objects, queued input and cross-thread work
        Restore,  // plain values, after the game's fields are back to their start
    };
    static bool onFresh(Stage stage, std::function<void()> fn);

    // Closes the store, drops every object and queued completion, puts every registered field and
    // engine value back to its process-start value. Nothing on disk changes.
    static void fresh();
};

}  // namespace eng
