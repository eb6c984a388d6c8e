#pragma once
#include "engine/Geometry.h"

// The colours every scene's texts share, so a caption on the board, the menu and a dialog window is
// the same ink.
namespace palette {

// Warm dark brown: body text on the cream panels.
inline constexpr eng::Color kInk = eng::Color::rgba(110, 72, 60);
// Captions on coloured buttons and ribbons.
inline constexpr eng::Color kWhite = eng::Color::rgba(255, 255, 255);

}  // namespace palette
