// What the sound device is asked to play: one voice per clip a frame and a few voices a frame at most,
// so sounds that come together never pile up, and music that fades rather than stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "support/FreshProcess.h"

using eng::Audio;
using eng::Engine;

namespace {

class AudioTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        Audio::sink.play = [this](const std::string& c) { heard.push_back(c); };
        Audio::sink.stopMusic = [this] { heard.push_back("stop"); };
        Audio::sink.fadeOutMusic = [this](int ms) { heard.push_back("fade " + std::to_string(ms)); };
    }
    void TearDown() override {
        Audio::sink = Audio::Sink{};
        FreshProcess::TearDown();
    }
    std::vector<std::string> heard;
};

TEST_F(AudioTest, AClipSoundsOnceAFrameAndAFrameStartsFewVoices) {
    // Twenty cards landing on one frame.
    for (int i = 0; i < 20; ++i) Audio::play("scr/card");
    EXPECT_EQ(heard, std::vector<std::string>{"scr/card"});
    EXPECT_EQ(Audio::playCount("scr/card"), 1);
    Engine::frame();
    Audio::play("scr/card");
    EXPECT_EQ(heard.size(), 2u) << "the next frame plays it again";
    Engine::frame();
    heard.clear();
    Audio::playMusic("bgm/1");  // music has its own source and takes no voice
    for (int i = 0; i < 10; ++i) Audio::play("se/" + std::to_string(i));
    ASSERT_EQ(static_cast<int>(heard.size()), Audio::kVoicesPerFrame);
    EXPECT_EQ(heard.front(), "se/0");
}

TEST_F(AudioTest, MusicFadesOutAndCountsAsStoppedAtOnce) {
    Audio::playMusic("bgm/1", false);
    Audio::fadeOutMusic(Audio::kMusicFadeMs);
    EXPECT_EQ(Audio::music, "");
    EXPECT_EQ(heard, std::vector<std::string>{"fade " + std::to_string(Audio::kMusicFadeMs)});
    // A backend that cannot fade stops it.
    Audio::sink.fadeOutMusic = nullptr;
    heard.clear();
    Audio::playMusic("bgm/1", false);
    Audio::fadeOutMusic(Audio::kMusicFadeMs);
    EXPECT_EQ(heard, std::vector<std::string>{"stop"});
}

}  // namespace
