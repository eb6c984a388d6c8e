/*
 * Mixes tones, noise and glides into one buffer of float samples and turns it into WAV bytes. The
 * generators compute one sample at a time and pass it to add(), which wraps or drops indexes
 * outside the buffer. Nothing is clipped while mixing, so sums may pass 1 and are cut only in
 * toWav(); normalize() therefore belongs after the last sound and before wav(). echo() repeats
 * only what the buffer holds when it is called, so sounds added later stay dry.
 */
#include "engine/Synth.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr double kTau = 6.283185307179586;

// Low byte first, as WAV wants on every platform: 0x1234 goes out as 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

// Adding 0.5 rounds to the nearest sample: 0.5 s at 44100 gives 22050. Negative seconds give an
// empty buffer, which add(), echo() and normalize() leave alone.
Synth::Synth(int rate, double seconds, bool loop)
    : rate_(std::max(rate, 1000)),
      loop_(loop),
      buf_(static_cast<std::size_t>(std::max(0.0, seconds) * std::max(rate, 1000) + 0.5), 0.0f) {}

void Synth::add(long index, float v) {
    long n = static_cast<long>(buf_.size());
    if (n == 0) return;
    if (loop_) {
        // % keeps the sign of the index, hence the correction below: with n = 100, 250 becomes 50,
        // and -30 stays -30 until n is added, giving 70.
        index %= n;
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    buf_[static_cast<std::size_t>(index)] += v;
}

void Synth::note(double start, double dur, double freq, float amp, Voice v) {
    if (dur <= 0 || freq <= 0) return;
    const double release = 0.03;
    long first = std::lround(start * rate_);
    // The release tail comes on top of dur, so a note writes 0.03 s more than asked.
    long count = std::lround((dur + release) * rate_);
    // Harmonics above the Nyquist frequency would fold back as whistles: leave them out.
    const double nyq = rate_ * 0.45;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate_;
        double s = 0;
        // The short ramp from zero avoids a click at the start; Soft and Reed replace it with
        // slower ones.
        double attack = std::min(1.0, t / 0.003);
        switch (v) {
        case Voice::Marimba:
            s = std::sin(kTau * freq * t) * std::exp(-t * 5.5);
            if (freq * 4 < nyq) s += 0.35 * std::sin(kTau * freq * 4 * t) * std::exp(-t * 22);
            if (freq * 9.9 < nyq) s += 0.08 * std::sin(kTau * freq * 9.9 * t) * std::exp(-t * 60);
            break;
        case Voice::Pluck:
            // Decay rates climb from 4.7 for the first harmonic to 15.7 for the sixth, so the tone
            // dulls as it rings.
            for (int k = 1; k <= 6; ++k)
                if (freq * k < nyq) s += std::sin(kTau * freq * k * t) / k * std::exp(-t * (2.5 + 2.2 * k));
            s *= 0.8;
            break;
        case Voice::Bell:
            s = std::sin(kTau * freq * t) * std::exp(-t * 3.0);
            if (freq * 2.76 < nyq) s += 0.45 * std::sin(kTau * freq * 2.76 * t) * std::exp(-t * 7);
            if (freq * 5.40 < nyq) s += 0.22 * std::sin(kTau * freq * 5.40 * t) * std::exp(-t * 14);
            break;
        case Voice::Soft:
            attack = std::min(1.0, t / 0.04);
            s = std::sin(kTau * freq * t) + 0.15 * std::sin(kTau * freq * 2 * t);
            break;
        case Voice::Reed: {
            attack = std::min(1.0, t / 0.02);
            double vib = 1 + 0.006 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.25);
            for (int k = 1; k <= 7; k += 2)
                if (freq * k < nyq) s += std::sin(kTau * freq * vib * k * t) / k;
            s += 0.3 * std::sin(kTau * freq * vib * 2 * t);
            s *= 0.7;
            break;
        }
        }
        double env = attack;
        // Fades in a straight line to zero after dur, half gone at dur + 0.015, so a held voice
        // does not end in a click.
        if (t > dur) env *= std::max(0.0, 1 - (t - dur) / release);
        add(first + i, static_cast<float>(s * env * amp));
    }
}

void Synth::noise(double start, double dur, float amp, double cutoffHz, std::uint32_t seed) {
    if (dur <= 0) return;
    long first = std::lround(start * rate_);
    long count = std::lround(dur * rate_);
    double a = 1 - std::exp(-kTau * cutoffHz / rate_);
    double lp1 = 0, lp2 = 0;
    // The same seed gives the same noise. The + 1 turns seed 0 into state 1, because the xorshift
    // below never leaves zero.
    std::uint32_t st = seed * 2654435761u + 1;
    for (long i = 0; i < count; ++i) {
        st ^= st << 13;
        st ^= st >> 17;
        st ^= st << 5;
        // Maps the low 16 bits from 0..65535 onto -1..1.
        double white = (st & 0xFFFF) / 32767.5 - 1.0;
        // Two one-pole filters in series cut the highs more steeply than one would.
        lp1 += a * (white - lp1);
        lp2 += a * (lp1 - lp2);
        double t = static_cast<double>(i) / rate_;
        // The exponential alone would still be at about 0.0025 at dur; the last factor brings it
        // to zero there.
        double env = std::min(1.0, t / 0.008) * std::exp(-t * 6.0 / dur) * std::max(0.0, 1 - t / dur);
        add(first + i, static_cast<float>(lp2 * env * amp * 2.5));
    }
}

void Synth::sweep(double start, double dur, double f0, double f1, float amp) {
    if (dur <= 0) return;
    long first = std::lround(start * rate_);
    long count = std::lround(dur * rate_);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate_;
        // Glides by equal ratios, as the ear hears pitch: 200 to 800 passes 400 halfway. Both
        // frequencies must be above zero.
        double f = f0 * std::pow(f1 / f0, t / dur);
        // Adding up the phase keeps the wave continuous while f changes.
        phase += kTau * f / rate_;
        double env = std::min(1.0, t / 0.002) * std::exp(-t * 4.0 / dur) * std::max(0.0, 1 - t / dur);
        add(first + i, static_cast<float>(std::sin(phase) * env * amp));
    }
}

void Synth::echo(double delay, float gain) {
    long d = std::lround(delay * rate_);
    long n = static_cast<long>(buf_.size());
    if (d <= 0 || n == 0) return;
    // Taps read this copy, so they do not echo each other; with gain 0.5 they come in at 0.5, 0.25
    // and 0.125.
    std::vector<float> dry = buf_;
    float g = gain;
    for (int tap = 1; tap <= 3; ++tap, g *= gain)
        for (long i = 0; i < n; ++i) {
            long from = i - tap * d;
            if (from < 0) {
                if (!loop_) continue;
                // With n = 100, from = -180 becomes -80, then 20. The outer % turns a sum of
                // exactly n back into 0.
                from = ((from % n) + n) % n;
            }
            buf_[static_cast<std::size_t>(i)] += dry[static_cast<std::size_t>(from)] * g;
        }
}

float Synth::peak() const {
    float p = 0;
    for (float s : buf_) p = std::max(p, std::fabs(s));
    return p;
}

void Synth::normalize(float target) {
    float p = peak();
    if (p <= 0) return;
    float k = std::clamp(target, 0.0f, 1.0f) / p;
    for (float& s : buf_) s *= k;
}

double Synth::midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<std::uint8_t> Synth::wav() const { return toWav(buf_, rate_); }

std::vector<std::uint8_t> Synth::toWav(const std::vector<float>& samples, int rate) {
    std::vector<std::uint8_t> out;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    for (char c : {'R', 'I', 'F', 'F'}) out.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size leaves out its own 8-byte tag and size field: 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    for (char c : {'d', 'a', 't', 'a'}) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, dataBytes);
    for (float s : samples) {
        // Clamping first keeps loud sums from wrapping round to the opposite sign; -1 becomes
        // -32767.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

}  // namespace eng
