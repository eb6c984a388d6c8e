#include "engine/Audio.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Process.h"

namespace eng {

std::vector<Audio::Play> Audio::plays;
std::string Audio::music;
bool Audio::musicLoop = false;
int Audio::musicVolume = Audio::kVolumeSteps;
int Audio::effectsVolume = Audio::kVolumeSteps;
Audio::Sink Audio::sink;

namespace {
// Tests read the recent plays; a long session must not keep every sound it ever made.
void record(const std::string& clip) {
    if (Audio::plays.size() >= Audio::kKeptPlays)
        Audio::plays.erase(Audio::plays.begin(), Audio::plays.begin() + Audio::kKeptPlays / 2);
    Audio::plays.push_back(Audio::Play{Engine::frameCount(), clip});
}
}  // namespace

void Audio::play(const std::string& clip) {
    const long long now = Engine::frameCount();
    int voices = 0;
    for (auto it = plays.rbegin(); it != plays.rend() && it->frame == now; ++it) {
        if (it->clip.rfind("music:", 0) == 0) continue;
        if (it->clip == clip || ++voices >= kVoicesPerFrame) return;
    }
    record(clip);
    if (sink.play) sink.play(clip);
}

void Audio::playMusic(const std::string& clip, bool loop) {
    music = clip;
    musicLoop = loop;
    record("music:" + clip);
    if (sink.music) sink.music(clip, loop);
}

void Audio::stopMusic() {
    music.clear();
    if (sink.stopMusic) sink.stopMusic();
}

void Audio::fadeOutMusic(int ms) {
    music.clear();
    if (sink.fadeOutMusic)
        sink.fadeOutMusic(ms);
    else if (sink.stopMusic)
        sink.stopMusic();
}

void Audio::setVolumes(int music, int effects) {
    musicVolume = std::clamp(music, 0, kVolumeSteps);
    effectsVolume = std::clamp(effects, 0, kVolumeSteps);
    if (sink.volumes) sink.volumes(musicVolume, effectsVolume);
}

int Audio::playCount(const std::string& clip) {
    int n = 0;
    for (auto& p : plays)
        if (p.clip == clip) ++n;
    return n;
}

void Audio::reset() {
    plays.clear();
    // Room for every kept play from the start: growing the list inside a frame moves it whole, and
    // a large block asked for then can have the allocator sort its freed blocks first.
    plays.reserve(kKeptPlays);
    if (!music.empty() && sink.stopMusic) sink.stopMusic();
    music.clear();
    musicLoop = false;
    musicVolume = effectsVolume = kVolumeSteps;
    if (sink.volumes) sink.volumes(musicVolume, effectsVolume);
}

// The record and the music go; the sink belongs to the backend, which outlives the process.
static const bool audio_fresh = Process::onFresh(Process::Stage::Restore, [] { Audio::reset(); });

}  // namespace eng
