#pragma once
// A test that starts where a new process of the game starts: every class-wide state of the engine and
// the game back to its process-start value (the same call the program and the driver's `restart` make),
// plus what a test needs on top of a real restart because each test loads a program of its own: no
// scene or resource left registered by an earlier test, the default phone screen, the device's real
// clock, and the debug log kept off the test output.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Process.h"

class FreshProcess : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override { fresh(); }

    static void fresh() {
        eng::Process::fresh();
        eng::Engine::unregisterAll();
        eng::Camera::reset();
        eng::Clock::reset();
        eng::Log::toStderr(false);
    }

    // The game's frame loop, n times over, as the driver's `frames n` runs it.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::frame();
    }
};
