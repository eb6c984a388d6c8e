// The benchmarks' entry point: the game hands its fonts to the engine, as the program's main does.
#include <benchmark/benchmark.h>

#include "engine/Fonts.h"
#include "scenes/GameSetup.h"

int main(int argc, char** argv) {
    eng::Fonts::use(GameSetup::fonts());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
