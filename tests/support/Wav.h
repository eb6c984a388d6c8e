/*
 * Turns the bytes of a WAV file into its format fields and 16-bit samples, then measures them.
 * parseWav checks the RIFF header and walks the chunks, throwing std::runtime_error on a size
 * mismatch. peak works on the Wav it returns.
 */
#pragma once
// The WAV clips the game makes, read back by a reader written for the tests.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace testwav {

struct Wav {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<std::int16_t> samples;
};

inline std::uint32_t le32(const std::uint8_t* p) {
    // The top byte is widened first, since shifting it as an int could reach the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// A reader written for the test, walking the chunks as any player would.
inline Wav parseWav(const std::vector<std::uint8_t>& b) {
    Wav w;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a RIFF WAVE");
    if (le32(b.data() + 4) + 8 != b.size()) throw std::runtime_error("RIFF size does not match");
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::uint32_t len = le32(b.data() + at + 4);
        if (at + 8 + len > b.size()) throw std::runtime_error("chunk runs past the end");
        const std::uint8_t* d = b.data() + at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            w.format = le16(d);
            w.channels = le16(d + 2);
            w.rate = static_cast<int>(le32(d + 4));
            w.bits = le16(d + 14);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // Samples are read as 16-bit whatever w.bits says, channels left interleaved; an odd
            // last byte is dropped.
            for (std::uint32_t i = 0; i + 1 < len; i += 2) w.samples.push_back(static_cast<std::int16_t>(le16(d + i)));
        }
        // Chunks start on even offsets, so a length of 5 advances 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return w;
}

inline int peak(const Wav& w) {
    int p = 0;
    // Widening to int lets -32768 give 32768; no samples give 0.
    for (auto s : w.samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

}  // namespace testwav
