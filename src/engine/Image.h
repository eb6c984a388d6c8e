#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A picture in memory: straight (non-premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> px;  // w * h * 4

    Image() = default;
    Image(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
    bool empty() const { return w <= 0 || h <= 0; }
};

}  // namespace eng
