#pragma once
#include <cstddef>
#include <string>

#include "engine/Geometry.h"

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A text label anchored at its object's position: the alignment says which side of the text sits there.
struct Label {
    // Never more is laid out or drawn, whatever the text holds: a damaged save or a hostile record
    // must not make one frame take seconds.
    static constexpr std::size_t kMaxChars = 400;

    std::string text;  // UTF-8; '\n' breaks lines
    Color color = Color::rgba(0, 0, 0);
    float size = 40;   // line height in local units
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    int order = 0;
    float outline = 0;  // outline width in local units, 0 for none (the font has one weight)
    Color outlineColor = Color::rgba(255, 255, 255);
    bool visible = true;
};

}  // namespace eng
