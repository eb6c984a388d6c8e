#pragma once
// A process of the game in a test, as the floors below the player state see it: a fresh data folder
// with its save store, an embedded cloud service in the same folder, a fixed clock. Every class-wide
// field starts from its process-start value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cloud/BASE_bkend.h"
#include "cloud/Cloud.h"
#include "cloud/EmbeddedCloud.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/FrameQueue.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "support/FreshProcess.h"
#include "support/TestDir.h"

class DataFixture : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        dir = tmp_.str();

        eng::Device::setDataDir(dir);
        eng::Random::seed(1);
        setClock("2026/12/22 10:00:00");  // a Tuesday
        eng::Store::open(dir);
        Cloud::setDataDir(dir);
        EmbeddedCloud::Options o;
        o.path = dir + "/cloud.db";
        o.hashIterations = 1000;  // quick sign-ups; the real count is the service's business
        Cloud::install(std::make_unique<EmbeddedCloud>(o));
    }

    void TearDown() override {
        FreshProcess::TearDown();
        Cloud::setDataDir("");
    }

    static void setClock(const std::string& text) {
        auto t = eng::DateTime::parse(text);
        ASSERT_TRUE(t) << text;
        eng::Clock::setFixed(*t);
    }

    // Signs an account up on the embedded service and makes it the game's user record, as a finished
    // log-in would.
    static void signIn(const std::string& userName = "device-1") {
        auto u = CloudUser::make();
        u->setUserName(userName);
        u->setPassword("pw-1234");
        std::optional<CloudError> got{CloudError(-1, "no answer")};
        Cloud::client().signUp(u, [&](const std::optional<CloudError>& e) { got = e; });
        drain();
        ASSERT_FALSE(got) << got->what();
        BASE_bkend::user = Cloud::client().currentUser();
        ASSERT_TRUE(BASE_bkend::user);
    }

    static void drain() {
        for (int i = 0; i < 100 && eng::FrameQueue::pending(); ++i) eng::FrameQueue::runPending();
    }

    TestDir tmp_{"state"};
    std::string dir;
};
