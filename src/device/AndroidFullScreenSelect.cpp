#include "device/AndroidFullScreenSelect.h"

#include "engine/Device.h"
#include "engine/Fields.h"

MOFU_FIELD(AndroidFullScreenSelect, FLAG_FULLSCREEN);
MOFU_FIELD(AndroidFullScreenSelect, FLAG_FORCE_NOT_FULLSCREEN);
int AndroidFullScreenSelect::flagValue = 0;
MOFU_FIELD(AndroidFullScreenSelect, flagValue);
int AndroidFullScreenSelect::window_flags = 0;
MOFU_FIELD(AndroidFullScreenSelect, window_flags);

void AndroidFullScreenSelect::ModeSelect(bool state) {
    eng::Device::setFullScreen(state);
    flagValue = state ? FLAG_FULLSCREEN : FLAG_FORCE_NOT_FULLSCREEN;
    RunOnAndroidUiThread(&AndroidFullScreenSelect::SetFlagsInThread);
}

// The Android versions of the two calls below live in AndroidFullScreenSelect_android.cpp.
#if !defined(__ANDROID__)
#include "engine/FrameQueue.h"

void AndroidFullScreenSelect::RunOnAndroidUiThread(std::function<void()> action) {
    eng::FrameQueue::post(std::move(action));
}

void AndroidFullScreenSelect::SetFlagsInThread() {
    // setFlags(flags, mask) keeps (old & ~mask) | (flags & mask); the mask -1 replaces every flag.
    constexpr int mask = -1;
    window_flags = (window_flags & ~mask) | (flagValue & mask);
}
#endif
