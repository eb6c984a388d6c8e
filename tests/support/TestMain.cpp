// The suites' entry point: the game hands its fonts to the engine, as the program's main does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Fonts.h"
#include "scenes/GameSetup.h"

int main(int argc, char** argv) {
    eng::Fonts::use(GameSetup::fonts());
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
