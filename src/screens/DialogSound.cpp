#include "screens/DialogSound.h"

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Synth.h"

namespace {
using eng::Synth;
constexpr int kRate = eng::Audio::kClipRate;
}  // namespace

void DialogSound::registerAll() {
    // Button: a soft pop under a small bell.
    eng::Assets::addClipLazy("dlg/button", [] {
        Synth s(kRate, 0.45);
        s.sweep(0, 0.08, 700, 350, 0.5f);
        s.note(0.02, 0.35, Synth::midi(88), 0.35f, Synth::Voice::Bell);
        s.normalize(0.6f);
        return s.wav();
    });
    // Help item or tab: one marimba note.
    eng::Assets::addClipLazy("dlg/item", [] {
        Synth s(kRate, 0.3);
        s.note(0, 0.25, Synth::midi(76), 0.6f, Synth::Voice::Marimba);
        s.normalize(0.55f);
        return s.wav();
    });
    // Survey toggle: a short pluck.
    eng::Assets::addClipLazy("dlg/toggle", [] {
        Synth s(kRate, 0.25);
        s.note(0, 0.2, Synth::midi(81), 0.6f, Synth::Voice::Pluck);
        s.normalize(0.5f);
        return s.wav();
    });
}
