#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace eng {

// A one-line text entry. Touching it focuses it, which opens the platform's text entry (the on-screen
// keyboard on a phone, the input method on the desktop). It shows its text, or what is being composed,
// through its object's label.
class TextInput : public Component {
public:
    std::string text;
    std::string composing;     // input-method text not yet committed; shown, not part of `text`
    std::string placeholder;   // shown greyed while empty
    int maxChars = 16;         // in characters (code points), not bytes
    // The placeholder's colour: a hint, not text the player typed. The label's own colour is kept for
    // the text.
    Color placeholderColor = Color::rgba(170, 160, 160);

    void created() override;
    void press(Vec2) override;
    void step() override;

    void insert(const std::string& utf8);  // drops what does not fit
    void erase();                          // the last character
    bool focused() const;
    static int length(const std::string& utf8);

private:
    void refresh();
    Color textColor_{};
    bool textColorTaken_ = false;
};

}  // namespace eng
