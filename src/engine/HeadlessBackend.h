#pragma once
#include "engine/Backend.h"

namespace eng {

// No window and no sound device: frames are drawn only when a screenshot is asked for, into a
// software renderer of the given size.
class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int widthPx = 540, int heightPx = 960);
    bool hasWindow() const override { return false; }
    void poll(std::vector<InputEvent>&) override {}
    void present() override {}
    bool screenshot(const std::string& path) override;
    void startTextInput(int, int, int, int) override { textInput = true; }
    void stopTextInput() override { textInput = false; }

    bool textInput = false;  // what a phone would do: keyboard shown or not

private:
    int w_;
    int h_;
};

}  // namespace eng
