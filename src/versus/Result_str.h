#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "state/ResultStrState.h"

// The banner that crosses the board twice a game: "かいし！" at the start, the grade at the end. At the
// end it plays the outcome's jingle, asks the flush to book the game and rises while the panel comes in.
class Result_str : public eng::Component, public ResultStrState {
public:
    eng::Vec3 tmp{};
    int count = 0;
    bool bgm = false;  // the music was started in this scene; never cleared
    std::string sound0 = "jingle/0", sound1 = "jingle/1", sound2 = "jingle/2";
    std::string soundStart = "jingle/start";  // the start banner's own call
    std::string bgm1 = "bgm/1", bgm2 = "bgm/2";

    void created() override;
    void step() override;
    void Sound();
    void BGMon();
    void BGMoff();
};
