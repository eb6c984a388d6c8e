#pragma once
// A process of the game in a test: the data folder, store, cloud and clock of DataFixture, and the
// player state's hub registered (as the title scene would).
#include "engine/Engine.h"
#include "engine/Object.h"
#include "state/Main.h"
#include "support/DataFixture.h"

class StateFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Main::registerHub();
    }

    // A hub placed as a scene would place it; it runs from the next frame.
    static Main* makeHub() {
        eng::Object* o = eng::Engine::create("hub", {});
        o->name = "hub";
        return o->get<Main>();
    }
};
