#pragma once
#include <functional>

// The window's full-screen flag. On a phone the flag is the Android window's own and is set on the
// Android UI thread; on the desktop a stand-in keeps the flag word the window would hold and leaves
// full screen to the window itself (F11 stays the player's own choice).
class AndroidFullScreenSelect {
public:
    static constexpr int FLAG_FULLSCREEN = 1024;
    static constexpr int FLAG_FORCE_NOT_FULLSCREEN = 2048;

    static int flagValue;  // the flag word the next flag step applies

    // Desktop stand-in for the window's flag word: what the window holds after setFlags(flagValue, -1).
    static int window_flags;

    // Full screen on (true) or off, and the matching window flag.
    static void ModeSelect(bool state);
    // Runs `action` on the Android UI thread; returns at once. On the desktop it runs at the start of
    // the next frame, through the frame queue, as a UI-thread callback would arrive.
    static void RunOnAndroidUiThread(std::function<void()> action);
    // The flag step, on the UI thread: every window flag is replaced by flagValue.
    static void SetFlagsInThread();
};
