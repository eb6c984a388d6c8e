// The suites' entry point: the game hands its fonts to the engine, as the program's main does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Fonts.h"
#include "scenes/GameSetup.h"

int main(int argc, char** argv) {
    // SDL is only ever asked for its dummy drivers under test: no display, no sound card. A caller's
    // own choice (a real display for a look at a window) stays.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef MOFU_TEST_TMP_DEFAULT
    setenv("MOFU_TEST_TMP", MOFU_TEST_TMP_DEFAULT, 0);
#endif
    eng::Fonts::use(GameSetup::fonts());
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
