#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"
#include "state/ResultState.h"

// The result panel that slides in from the left with the game's figures and the two buttons.
// Its state (`sta`, `clearsBoard`) is ResultState, which the board reads.
class Result_panel : public eng::Component, public ResultState {
public:
    eng::Vec3 tmp{};

    void created() override;
    void step() override;
};
