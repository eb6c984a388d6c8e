// The synthesiser's buffers: a looping one wraps what rings past its end back to its start.
#include "engine/Synth.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

TEST(SynthTest, LoopingBufferWrapsRingingNotesToTheStart) {
    eng::Synth loop(8000, 1.0, true), once(8000, 1.0, false);
    for (eng::Synth* s : {&loop, &once}) s->note(0.9, 0.5, 440, 0.5f, eng::Synth::Voice::Soft);
    auto energy = [](const std::vector<float>& v, std::size_t a, std::size_t b) {
        double e = 0;
        for (std::size_t i = a; i < b; ++i) e += v[i] * v[i];
        return e;
    };
    EXPECT_GT(energy(loop.samples(), 0, 3000), 100);
    EXPECT_EQ(energy(once.samples(), 0, 3000), 0);
    EXPECT_EQ(loop.samples().size(), 8000u);
}
