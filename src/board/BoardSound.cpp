/*
 * Synthesizes the board's effects, jingles and two music tracks in code. Each builder creates a
 * Synth of fixed length, layers notes, noise and sweeps at times given in seconds, then sets the
 * peak with normalize and returns the bytes of wav(). The builders share no mutable state and use
 * fixed seeds. BoardSound::make picks a builder by name, and registerAll hands the assets one
 * callback per listed name, so a name has to appear in both clipNames and make.
 */
#include "board/BoardSound.h"

#include <array>
#include <cmath>

#include "engine/Assets.h"
#include "engine/Synth.h"

using eng::Synth;
using Voice = eng::Synth::Voice;

namespace {

// Peaks are handed to normalize as the last step before wav(), so the volumes inside a builder
// only set the balance between its layers.
constexpr float kEffectPeak = 0.8f;
constexpr float kJinglePeak = 0.7f;
// Music sits well under the effects so taps and chimes stay clear.
constexpr float kMusicPeak = 0.32f;

std::vector<std::uint8_t> tap() {
    Synth s(BoardSound::kRate, 0.22);
    s.noise(0.0, 0.17, 0.9f, 900, 7);
    s.sweep(0.0, 0.10, 420, 170, 0.4f);
    s.normalize(0.6f);  // a puff, not a click: softer than the rest
    return s.wav();
}

// "Not yet": two soft low notes, falling, quieter than a tap.
std::vector<std::uint8_t> wait() {
    // The second note starts at 0.11 while the first lasts until 0.12, so the two join without a
    // gap.
    Synth s(BoardSound::kRate, 0.4);
    s.note(0.0, 0.12, Synth::midi(64), 0.4f, Voice::Soft);
    s.note(0.11, 0.2, Synth::midi(60), 0.4f, Voice::Soft);
    s.normalize(0.35f);
    return s.wav();
}

// A short upward sweep leads into three bells entering 0.08 s apart, with a marimba an octave
// under the first bell (76 against 88) for body.
std::vector<std::uint8_t> reveal() {
    Synth s(BoardSound::kRate, 1.0);
    s.sweep(0.0, 0.07, 500, 1500, 0.6f);
    s.note(0.05, 0.6, Synth::midi(88), 0.45f, Voice::Bell);
    s.note(0.13, 0.6, Synth::midi(95), 0.40f, Voice::Bell);
    s.note(0.21, 0.5, Synth::midi(100), 0.22f, Voice::Bell);
    s.note(0.05, 0.5, Synth::midi(76), 0.25f, Voice::Marimba);
    s.normalize(kEffectPeak);
    return s.wav();
}

std::vector<std::uint8_t> nothingFound() {
    Synth s(BoardSound::kRate, 1.9);
    const std::array<int, 4> line{79, 75, 72, 67};
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Onsets fall at 0, 0.28, 0.56 and 0.84; the last note is held for 1.0 and ends at 1.84,
        // just inside the 1.9 s buffer. Wider spacing needs a longer buffer.
        double t = i * 0.28;
        double len = i + 1 == line.size() ? 1.0 : 0.5;
        s.note(t, len, Synth::midi(line[i]), 0.5f, Voice::Marimba);
        s.note(t, len * 0.8, Synth::midi(line[i] - 12), 0.12f, Voice::Soft);
    }
    // The start 0.84 is 3 * 0.28, the onset of the last melody note, and has to move with that
    // spacing.
    s.note(0.84, 0.8, Synth::midi(51), 0.15f, Voice::Soft);  // a minor colour under the last note
    s.echo(0.18, 0.2f);
    s.normalize(kJinglePeak);
    return s.wav();
}

std::vector<std::uint8_t> success() {
    Synth s(BoardSound::kRate, 2.2);
    const std::array<int, 4> up{72, 76, 79, 84};
    for (std::size_t i = 0; i < up.size(); ++i) {
        double t = i * 0.12;
        bool last = i + 1 == up.size();
        // The reed stops after 0.11, just before the next step at 0.12, so the run stays
        // articulated while the longer marimba notes ring across it.
        s.note(t, last ? 0.75 : 0.11, Synth::midi(up[i]), 0.35f, Voice::Reed);
        s.note(t, last ? 1.2 : 0.4, Synth::midi(up[i]), 0.45f, Voice::Marimba);
    }
    // Chord and bass enter at 0.36 = 3 * 0.12, together with the held top note.
    for (int n : {60, 64, 67}) s.note(0.36, 0.8, Synth::midi(n), 0.12f, Voice::Soft);
    s.note(0.36, 1.0, Synth::midi(48), 0.2f, Voice::Pluck);
    for (int i = 0; i < 4; ++i) s.note(0.5 + i * 0.09, 0.6, Synth::midi(96 + (i % 2) * 3), 0.12f, Voice::Bell);
    s.echo(0.15, 0.2f);
    s.normalize(kJinglePeak);
    return s.wav();
}

std::vector<std::uint8_t> defeat() {
    Synth s(BoardSound::kRate, 2.4);
    const std::array<int, 4> down{67, 66, 65, 64};
    // Four semitone steps down, 0.38 s apart. The reed leaves a small gap between steps, and the
    // pluck two octaves below lasts 0.5 to bridge it.
    for (std::size_t i = 0; i < down.size(); ++i) {
        double t = i * 0.38;
        bool last = i + 1 == down.size();
        s.note(t, last ? 1.1 : 0.3, Synth::midi(down[i]), 0.4f, Voice::Reed);
        s.note(t, 0.5, Synth::midi(down[i] - 24), 0.25f, Voice::Pluck);
    }
    s.echo(0.2, 0.15f);
    s.normalize(kJinglePeak);
    return s.wav();
}

// "Let's go": a quick rising major arpeggio landing on a bright chord, shorter than the result jingles.
std::vector<std::uint8_t> start() {
    Synth s(BoardSound::kRate, 1.3);
    const std::array<int, 4> up{67, 72, 76, 79};
    for (std::size_t i = 0; i < up.size(); ++i) s.note(i * 0.07, 0.18, Synth::midi(up[i]), 0.4f, Voice::Marimba);
    for (int n : {72, 76, 79, 84}) s.note(0.3, 0.7, Synth::midi(n), 0.16f, Voice::Reed);
    s.note(0.3, 0.9, Synth::midi(48), 0.2f, Voice::Pluck);
    for (int i = 0; i < 3; ++i) s.note(0.34 + i * 0.06, 0.5, Synth::midi(91 + i * 5), 0.12f, Voice::Bell);
    s.echo(0.12, 0.15f);
    s.normalize(kJinglePeak);
    return s.wav();
}

// All values are MIDI notes. The root is for the bass; the triad may be in any inversion, since
// versusMusic compares its notes modulo 12 only.
struct Chord {
    int root;
    std::array<int, 3> triad;
};

// The triads are inverted to stay between 55 and 67, so the stabs move by small steps from chord
// to chord.
constexpr Chord kC{48, {60, 64, 67}}, kAm{45, {57, 60, 64}}, kF{41, {57, 60, 65}}, kG{43, {55, 59, 62}},
    kDm{50, {57, 62, 65}}, kEm{52, {55, 59, 64}};

// Bass on the strong beats, soft chord stabs on the off-beats, a quiet shaker on the eighths.
void accompany(Synth& s, const Chord& c, double bar, double beat, float level, std::uint32_t seed) {
    s.note(bar, beat * 1.8, Synth::midi(c.root), 0.55f * level, Voice::Pluck);
    // Seven semitones up is the fifth of the chord, which holds for the major and minor chords
    // above; a diminished chord would clash here.
    s.note(bar + 2 * beat, beat * 1.8, Synth::midi(c.root + 7), 0.45f * level, Voice::Pluck);
    for (int k : {1, 3})
        for (int n : c.triad) s.note(bar + (k + 0.5) * beat, beat * 0.9, Synth::midi(n), 0.13f * level, Voice::Marimba);
    // Uses seeds seed to seed + 7, which is why callers advance the seed by 8 per bar: no two bars
    // of a tune share a noise seed.
    for (int e = 0; e < 8; ++e) s.noise(bar + e * beat / 2, 0.05, (e % 2 ? 0.05f : 0.08f) * level, 5000, seed + e);
}

std::vector<std::uint8_t> collectMusic() {
    const double bpm = 140, beat = 60.0 / bpm;
    const std::array<Chord, 16> chords{kC, kAm, kF, kG, kC, kAm, kDm, kG, kF, kG, kEm, kAm, kF, kG, kC, kC};
    // Five-note bars, and a three-note bar closing each phrase.
    const std::array<std::array<int, 5>, 16> tune{{{76, 79, 81, 79, 76},
                                                   {72, 76, 74, 72, 69},
                                                   {69, 72, 77, 76, 74},
                                                   {74, 71, 79, 0, 0},
                                                   {76, 79, 84, 83, 79},
                                                   {81, 79, 76, 74, 72},
                                                   {74, 77, 81, 79, 77},
                                                   {79, 74, 71, 0, 0},
                                                   {77, 76, 77, 81, 77},
                                                   {79, 77, 79, 83, 79},
                                                   {76, 74, 76, 79, 76},
                                                   {72, 76, 81, 0, 0},
                                                   {81, 79, 77, 76, 77},
                                                   {79, 81, 83, 84, 83},
                                                   {84, 79, 76, 79, 81},
                                                   {79, 76, 72, 0, 0}}};
    // Onsets and lengths in beats. Both patterns fill the bar exactly: 3.5 + 0.5 and 2 + 2 each
    // end on beat 4.
    const std::array<double, 5> at{0, 1, 1.5, 2, 3.5}, len{1, 0.5, 0.5, 1.5, 0.5};
    const std::array<double, 3> atEnd{0, 1, 2}, lenEnd{1, 1, 2};
    // The length is exactly 64 beats, about 27.4 s, so the loop returns on the beat.
    Synth s(BoardSound::kRate, 16 * 4 * beat, true);
    for (int b = 0; b < 16; ++b) {
        double bar = b * 4 * beat;
        accompany(s, chords[b], bar, beat, 1.0f, 100 + b * 8);
        // A zero in the fourth slot marks a three-note bar; it is never played as a pitch.
        bool closing = tune[b][3] == 0;
        for (int i = 0; i < (closing ? 3 : 5); ++i) {
            double t = bar + (closing ? atEnd[i] : at[i]) * beat;
            double d = (closing ? lenEnd[i] : len[i]) * beat;
            s.note(t, d + 0.3, Synth::midi(tune[b][i]), 0.5f, Voice::Marimba);
            if (b >= 8) s.note(t, d, Synth::midi(tune[b][i] + 12), 0.08f, Voice::Bell);  // second half sparkles
        }
    }
    s.echo(beat * 0.75, 0.22f);
    s.normalize(kMusicPeak);
    return s.wav();
}

// Versus: a quicker minor-key tune; the melody is a four-bar motif walked over the chords by a
// fixed seed, repeated as A A' B A so it sounds composed rather than random.
std::vector<std::uint8_t> versusMusic() {
    const double bpm = 150, beat = 60.0 / bpm;
    const std::array<Chord, 16> chords{kAm, kF, kC, kG, kAm, kF, kC, kG, kF, kG, kEm, kAm, kAm, kF, kG, kAm};
    // Slots 0 and 3 fall on beats 0 and 2 in both patterns. The motif's i % 3 == 0 test for strong
    // beats relies on that.
    const std::array<std::array<double, 6>, 2> rhythm{{{0, 0.5, 1, 2, 2.5, 3}, {0, 1, 1.5, 2, 3, 3.5}}};
    auto motif = [&](int bar0, std::uint32_t seed, int shift, std::vector<std::array<int, 6>>& out) {
        int pitch = 76 + shift;
        std::uint32_t st = seed;
        for (int b = 0; b < 4; ++b) {
            std::array<int, 6> notes{};
            const Chord& c = chords[bar0 + b];
            for (int i = 0; i < 6; ++i) {
                // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same tune everywhere.
                // The step comes from the top byte because the low bits of such a generator repeat
                // quickly.
                st = st * 1664525u + 1013904223u;
                // Gives -2 to 2, so the target lies at most 4 semitones away. With seed 11 the
                // first top byte is 61, the step is -1 and the target 76 - 2 = 74.
                int step = static_cast<int>((st >> 24) % 5) - 2;
                int target = pitch + step * 2;
                // Land on a chord tone on the strong beats, on the A minor scale elsewhere.
                int best = target, bestd = 99;
                // The scan range also keeps the walk between 64 and 88, whatever the target.
                for (int n = 64; n <= 88; ++n) {
                    int pc = n % 12;
                    bool chordTone = pc == c.triad[0] % 12 || pc == c.triad[1] % 12 || pc == c.triad[2] % 12;
                    bool scale = pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11;
                    if (!(i % 3 == 0 ? chordTone : scale)) continue;
                    // The strict comparison lets the lower note win a tie: for target 74 over kAm,
                    // 72 and 76 are equally near, and 72 is taken.
                    if (std::abs(n - target) < bestd) bestd = std::abs(n - target), best = n;
                }
                // The chosen note is the start of the next step, across bar lines too, which keeps
                // the line connected.
                pitch = best;
                notes[i] = pitch;
            }
            out.push_back(notes);
        }
    };
    std::vector<std::array<int, 6>> tune;
    motif(0, 11, 0, tune);
    motif(4, 11, 0, tune);
    motif(8, 29, 2, tune);
    for (int b = 0; b < 4; ++b) tune.push_back(tune[b]);
    // Zero is a rest here. Only the copy in bar 15 changes; bar 3 keeps its last note.
    tune[15][5] = 0;  // breathe before the loop comes round
    Synth s(BoardSound::kRate, 16 * 4 * beat, true);
    for (int b = 0; b < 16; ++b) {
        double bar = b * 4 * beat;
        accompany(s, chords[b], bar, beat, 1.0f, 500 + b * 8);
        const auto& r = rhythm[b % 2];
        for (int i = 0; i < 6; ++i) {
            if (tune[b][i] == 0) continue;
            // Each note lasts until the next onset, the sixth until the bar ends at beat 4.
            double next = i + 1 < 6 ? r[i + 1] : 4.0;
            s.note(bar + r[i] * beat, (next - r[i]) * beat, Synth::midi(tune[b][i]), 0.42f, Voice::Pluck);
            s.note(bar + r[i] * beat, 0.3, Synth::midi(tune[b][i]), 0.18f, Voice::Marimba);
        }
    }
    s.echo(beat * 0.5, 0.2f);
    s.normalize(kMusicPeak);
    return s.wav();
}

}  // namespace

// The "bgm/" prefix is significant: registerAll uses it to choose music over clip registration.
std::vector<std::string> BoardSound::clipNames() {
    return {"se/tap", "se/wait", "se/reveal", "jingle/start", "jingle/0", "jingle/1", "jingle/2", "bgm/1", "bgm/2"};
}

std::vector<std::uint8_t> BoardSound::make(const std::string& name) {
    if (name == "se/tap") return tap();
    if (name == "se/wait") return wait();
    if (name == "se/reveal") return reveal();
    if (name == "jingle/start") return start();
    if (name == "jingle/0") return nothingFound();
    if (name == "jingle/1") return success();
    if (name == "jingle/2") return defeat();
    if (name == "bgm/1") return collectMusic();
    if (name == "bgm/2") return versusMusic();
    // An unknown name gives an empty vector.
    return {};
}

void BoardSound::registerAll() {
    for (const std::string& n : clipNames()) {
        // rfind with position 0 tests only the start of the name. The callbacks capture n by value
        // because the list is a temporary that is gone after the loop, while they may run much
        // later.
        if (n.rfind("bgm/", 0) == 0)
            eng::Assets::addMusicLazy(n, [n] { return make(n); });
        else
            eng::Assets::addClipLazy(n, [n] { return make(n); });
    }
}
