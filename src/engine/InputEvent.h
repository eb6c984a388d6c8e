#pragma once
#include <string>

namespace eng {

// What the platform tells the loop: touches in screen pixels (y down), the back key, text entry.
struct InputEvent {
    // Away: a press outside the picture (on the bars around it), which reaches nobody but ends text entry.
    enum class Kind { Press, Drag, Release, Back, Text, Composing, Erase, Away, Quit };
    Kind kind = Kind::Press;
    float x = 0;
    float y = 0;
    std::string text;  // Text: committed UTF-8; Composing: what the input method holds so far
                       // (Erase: delete the last character of the focused input)
};

}  // namespace eng
