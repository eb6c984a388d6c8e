#pragma once
#include <cstdint>
#include <vector>

namespace eng {

// Sound made by code: notes of a few simple instruments mixed into a mono buffer, written out as a
// 16-bit PCM WAV in memory. A looping buffer wraps everything that rings past its end round to its
// start, so music made with it loops without a seam.
class Synth {
public:
    enum class Voice {
        Marimba,  // struck bar: bright attack, quick round decay
        Pluck,    // plucked string: harmonics that die faster the higher they are
        Bell,     // small chime: inharmonic partials, long ring
        Soft,     // held sine with a slow attack (pads, bass under a chord)
        Reed,     // held odd harmonics with a little vibrato (fanfares, sad trombone)
    };

    Synth(int rate, double seconds, bool loop = false);

    int rate() const { return rate_; }
    bool loops() const { return loop_; }
    const std::vector<float>& samples() const { return buf_; }
    double seconds() const { return static_cast<double>(buf_.size()) / rate_; }

    // A note starting at `start` seconds, lasting `dur` (held voices) or ringing for `dur` (struck ones).
    void note(double start, double dur, double freq, float amp, Voice v);
    // Low-passed noise with a fast attack and exponential decay (puffs, brushes).
    void noise(double start, double dur, float amp, double cutoffHz, std::uint32_t seed);
    // A sine gliding from f0 to f1 with a short decay (pops, blips).
    void sweep(double start, double dur, double f0, double f1, float amp);
    // Three fading copies `delay` seconds apart: a little room around dry notes.
    void echo(double delay, float gain);
    // Scales the buffer so its largest sample is `peak` (0..1); silence stays silence.
    void normalize(float peak);
    float peak() const;

    static double midi(double note);  // frequency of a MIDI note number (69 = A 440 Hz)

    std::vector<std::uint8_t> wav() const;
    static std::vector<std::uint8_t> toWav(const std::vector<float>& samples, int rate);

private:
    void add(long index, float v);

    int rate_;
    bool loop_;
    std::vector<float> buf_;
};

}  // namespace eng
