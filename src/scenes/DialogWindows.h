#pragma once

// The ten dialog window resources ("dialog/yn", "dialog/y", "dialog/name", "dialog/rank",
// "dialog/logbo", "dialog/enq", "dialog/help", "dialog/code", "dialog/tut1", "dialog/tut2"), with
// their art and sounds. Every text slot has a box sized for the longest text the requests put there.
class DialogWindows {
public:
    static void registerAll();
};
