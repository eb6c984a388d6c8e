#pragma once

struct SDL_Window;

namespace eng {

// What the desktop around a window can do for it. On X11 full screen is the window manager's job
// (SDL asks it through _NET_WM_STATE): with no manager, or one that does not offer full screen, SDL
// still reports the display's size while the window keeps its own, so the picture lands off-screen.
class WindowManager {
public:
    // True when asking SDL for desktop full screen really covers the display: every platform but
    // X11, and X11 with a running manager that lists _NET_WM_STATE_FULLSCREEN.
    static bool doesFullScreen(SDL_Window* window);
};

}  // namespace eng
