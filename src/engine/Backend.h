#pragma once
#include <string>
#include <vector>

#include "engine/InputEvent.h"

namespace eng {

// The platform under the loop: a window with sound, or nothing at all (headless).
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool hasWindow() const = 0;
    // Platform events since the last call, in order.
    virtual void poll(std::vector<InputEvent>& out) = 0;
    // Draws the current frame (a windowless backend draws only for screenshots).
    virtual void present() = 0;
    // The last present() kept the previous picture on screen because the frame's art was not ready:
    // the loop presents again instead of running the next frame, so the game waits for its art.
    virtual bool held() const { return false; }
    // A window shows its plain background at once, before the save, the scene and its art are ready
    // (the art follows when painted). Nothing to do without a window.
    virtual void showBackground() {}
    // Gets the drawing ready for the real frames, a step a frame (each shows the background again),
    // so that no frame of the game, nor any one of these, waits long for it.
    virtual int warmUpSteps() const { return 0; }
    virtual void warmUp(int /*step*/) {}
    // Draws the current frame into a PNG file. False, with a message on stderr, when that fails.
    virtual bool screenshot(const std::string& path) = 0;
    // Text entry for a focused text input; the rectangle (screen pixels) is where the input method's
    // candidate window should appear.
    virtual void startTextInput(int x, int y, int w, int h) = 0;
    virtual void stopTextInput() = 0;
};

}  // namespace eng
