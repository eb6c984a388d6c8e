// The window's flag word on the desktop: ModeSelect picks full screen and its flag; the flag step
// comes through the frame queue, as the UI thread's turn would, and replaces every flag.
#include <gtest/gtest.h>

#include <vector>

#include "device/AndroidFullScreenSelect.h"
#include "engine/Device.h"
#include "engine/Fields.h"
#include "engine/FrameQueue.h"
#include "support/FreshProcess.h"

namespace {

class FullScreenSelect : public FreshProcess {};

TEST_F(FullScreenSelect, ModeSelectSetsTheWindowsSwitchAndItsFlagOnTheNextTurn) {
    struct Case {
        bool state;
        int before, flags;
    };
    for (Case c : {Case{false, 0, 2048}, Case{true, 0, 1024}, Case{false, 1024 | 16, 2048}, Case{true, 2048, 1024}}) {
        SCOPED_TRACE(c.state);
        std::vector<bool> window;
        eng::Device::fullScreenHook = [&](bool on) { window.push_back(on); };
        AndroidFullScreenSelect::window_flags = c.before;
        AndroidFullScreenSelect::ModeSelect(c.state);
        EXPECT_EQ(window, std::vector<bool>{c.state}) << "the window's own full-screen switch";
        EXPECT_EQ(eng::Device::fullScreen, c.state);
        EXPECT_EQ(AndroidFullScreenSelect::flagValue, c.flags);
        EXPECT_EQ(AndroidFullScreenSelect::window_flags, c.before) << "not before the UI thread's turn";
        eng::FrameQueue::runPending();
        EXPECT_EQ(AndroidFullScreenSelect::window_flags, c.flags);
        eng::Device::fullScreenHook = nullptr;
    }
}

// Scripts read the two flag words by name to check the window; they are constants, so a `set` is refused.
TEST_F(FullScreenSelect, TheFlagConstantsAreReadableByNameAndCannotBeSet) {
    EXPECT_EQ(eng::Fields::get("AndroidFullScreenSelect.FLAG_FULLSCREEN"), 1024);
    EXPECT_EQ(eng::Fields::get("AndroidFullScreenSelect.FLAG_FORCE_NOT_FULLSCREEN"), 2048);
    EXPECT_THROW(eng::Fields::set("AndroidFullScreenSelect.FLAG_FULLSCREEN", 7), eng::FieldError);
    eng::Fields::resetAll();
    EXPECT_EQ(eng::Fields::get("AndroidFullScreenSelect.FLAG_FULLSCREEN"), 1024);
}

}  // namespace
