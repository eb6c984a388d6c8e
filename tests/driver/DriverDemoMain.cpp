// The driver tests' program: the engine's program around one small scene of their own (LayerDemo),
// with the flags the scenario runner passes.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "LayerDemo.h"
#include "engine/Program.h"

int main(int argc, char** argv) {
    eng::ProgramOptions o;
    CLI::App app{"the driver tests' scene"};
    app.add_flag("--headless", o.headless, "no window and no sound");
    app.add_option("--data-dir", o.dataDir, "data folder");
    std::string clock;
    auto* clockOpt = app.add_option("--clock", clock, "start a scripted clock at \"yyyy/MM/dd HH:mm:ss\"");
    std::uint32_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "random seed");
    app.add_option("--scene", o.scene, "start in this scene");
    app.add_option("--script", o.script, "driver script to play")->check(CLI::ExistingFile);
    int rivals = 0;
    app.add_option("--rivals", rivals, "taken for the scenario runner's sake: the scene has no cloud");
    CLI11_PARSE(app, argc, argv);
    if (*clockOpt) o.clock = clock;
    if (*seedOpt) o.seed = seed;
    return eng::Program::run(o, eng::Program::Game{&LayerDemo::registerScene, "layer", nullptr, "mofu-driver-test",
                                                   "mofu-driver-test"});
}
