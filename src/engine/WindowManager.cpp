#include "engine/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

namespace eng {

#if defined(MOFU_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool xFailed = false;
int noteXError(Display*, XErrorEvent*) {
    xFailed = true;  // a stale manager window is an answer ("none"), not a reason to exit
    return 0;
}

// One property of a window, or nothing; the caller frees what it gets.
unsigned char* property(Display* d, Window w, Atom name, Atom type, unsigned long& count) {
    Atom gotType = 0;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    count = 0;
    if (XGetWindowProperty(d, w, name, 0, 4096, False, type, &gotType, &format, &count, &after, &data) != Success ||
        gotType != type || format != 32 || !data) {
        if (data) XFree(data);
        count = 0;
        return nullptr;
    }
    return data;
}

// The EWMH check: the root names a window that names itself (a manager that died leaves the root's
// property behind), and the manager's list of supported atoms has the full-screen state.
bool managerOffersFullScreen(Display* d) {
    Window root = DefaultRootWindow(d);
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
    Atom fullScreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
    if (!check || !supported || !fullScreen) return false;
    unsigned long n = 0;
    unsigned char* data = property(d, root, check, XA_WINDOW, n);
    if (!data) return false;
    Window wm = n ? *reinterpret_cast<Window*>(data) : 0;
    XFree(data);
    if (!wm) return false;

    XSync(d, False);
    xFailed = false;
    auto previous = XSetErrorHandler(noteXError);
    data = property(d, wm, check, XA_WINDOW, n);
    XSync(d, False);
    XSetErrorHandler(previous);
    bool alive = data && !xFailed && n && *reinterpret_cast<Window*>(data) == wm;
    if (data) XFree(data);
    if (!alive) return false;

    data = property(d, root, supported, XA_ATOM, n);
    if (!data) return false;
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    bool found = false;
    for (unsigned long i = 0; i < n && !found; ++i) found = atoms[i] == fullScreen;
    XFree(data);
    return found;
}

}  // namespace
#endif

bool WindowManager::doesFullScreen(SDL_Window* window) {
    if (!window) return false;
#if defined(MOFU_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return managerOffersFullScreen(info.info.x11.display);
#endif
    return true;
}

}  // namespace eng
