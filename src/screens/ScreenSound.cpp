#include "screens/ScreenSound.h"

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Synth.h"

namespace {
using eng::Synth;
constexpr int kRate = eng::Audio::kClipRate;

// Doors: a soft whoosh with a low knock as they meet. Each door starts its sound on two frames
// running and the three overlap, over the music: kept low so that sum stays under full scale.
std::vector<std::uint8_t> gate(double f) {
    Synth s(kRate, 0.5);
    s.noise(0, 0.35, 0.5f, 1800, 7);
    s.sweep(0.05, 0.25, f * 1.5, f, 0.5f);
    s.normalize(0.4f);
    return s.wav();
}
}  // namespace

void ScreenSound::registerAll() {
    eng::Assets::addClipLazy("scr/gate1", [] { return gate(220); });
    eng::Assets::addClipLazy("scr/gate2", [] { return gate(165); });
    // Card picked: two bright marimba notes going up.
    eng::Assets::addClipLazy("scr/select", [] {
        Synth s(kRate, 0.4);
        s.note(0, 0.25, Synth::midi(79), 0.6f, Synth::Voice::Marimba);
        s.note(0.07, 0.3, Synth::midi(84), 0.6f, Synth::Voice::Marimba);
        s.normalize(0.7f);
        return s.wav();
    });
    // Card landing home: a small pop.
    eng::Assets::addClipLazy("scr/land", [] {
        Synth s(kRate, 0.2);
        s.sweep(0, 0.12, 900, 420, 0.6f);
        s.normalize(0.5f);
        return s.wav();
    });
    // Mode switch: a chime.
    eng::Assets::addClipLazy("scr/mode", [] {
        Synth s(kRate, 0.8);
        s.note(0, 0.6, Synth::midi(76), 0.5f, Synth::Voice::Bell);
        s.note(0.1, 0.6, Synth::midi(83), 0.4f, Synth::Voice::Bell);
        s.normalize(0.6f);
        return s.wav();
    });
    // Back / cancel: a pluck going down.
    eng::Assets::addClipLazy("scr/prev", [] {
        Synth s(kRate, 0.4);
        s.note(0, 0.25, Synth::midi(72), 0.6f, Synth::Voice::Pluck);
        s.note(0.08, 0.3, Synth::midi(67), 0.6f, Synth::Voice::Pluck);
        s.normalize(0.6f);
        return s.wav();
    });
    // An icon that opens a window (ranking, name, settings, help...): a short soft click.
    eng::Assets::addClipLazy("scr/click", [] {
        Synth s(kRate, 0.15);
        s.note(0, 0.08, Synth::midi(84), 0.5f, Synth::Voice::Marimba);
        s.noise(0, 0.02, 0.2f, 4000, 3);
        s.normalize(0.5f);
        return s.wav();
    });
    // The back key.
    eng::Assets::addClipLazy("scr/back", [] {
        Synth s(kRate, 0.3);
        s.note(0, 0.2, Synth::midi(69), 0.6f, Synth::Voice::Marimba);
        s.normalize(0.6f);
        return s.wav();
    });
}
