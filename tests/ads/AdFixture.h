#pragma once
// A process with the persistent advert base object, made as the title makes it: BASE first, then the
// adapters of both networks (ours, the test networks, serve them).
#include "ads/AdTest.h"
#include "ads/BASE.h"
#include "ads/BASE_adalt.h"
#include "ads/BASE_adnet.h"
#include "cloud/BASE_bkend.h"
#include "engine/Object.h"
#include "support/DataFixture.h"

class AdFixture : public DataFixture {
protected:
    // The base starts (and takes its first step) in the next frame.
    static eng::Object* makeBase(bool adapters = true) {
        eng::Object* o = eng::Engine::make("BASE");
        o->add<BASE>();
        if (adapters) {
            o->add<BASE_adnet>();
            o->add<BASE_adalt>();
        }
        eng::Engine::finishMake(o);
        return o;
    }
    static int count(const std::string& prefix) { return eng::Engine::countPrefix(prefix); }
    // Runs frames until `done` holds; false after `limit` frames.
    template <class F>
    static bool until(F done, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            eng::Engine::frame();
        }
        return done();
    }
};
