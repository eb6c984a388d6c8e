#include "engine/TextInput.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/Utf8.h"

namespace eng {

int TextInput::length(const std::string& s) { return static_cast<int>(Utf8::length(s)); }

void TextInput::created() {
    if (!object().label) object().label.emplace();
    if (!object().touch) object().touch.emplace();
    refresh();
}

void TextInput::press(Vec2) { Engine::focus(this); }

void TextInput::step() { refresh(); }

bool TextInput::focused() const { return Engine::focusedInput() == this; }

void TextInput::insert(const std::string& typed) {
    // Whatever the platform hands over is made valid first: the text goes to the save and the cloud.
    std::vector<std::string> have = Utf8::chars(text);
    for (std::string& c : Utf8::chars(typed)) {
        // A negative maxChars counts as 0. Text already over the limit is kept; only additions
        // stop.
        if (have.size() >= static_cast<std::size_t>(std::max(maxChars, 0))) break;
        const unsigned char lead = static_cast<unsigned char>(c[0]);
        if (lead >= 0x20 && lead != 0x7F) have.push_back(std::move(c));  // no control characters in a name
    }
    text.clear();
    for (const std::string& c : have) text += c;
    composing.clear();
    refresh();
}

void TextInput::erase() {
    if (text.empty()) return;
    std::vector<std::string> have = Utf8::chars(text);
    have.pop_back();
    text.clear();
    for (const std::string& c : have) text += c;
    refresh();
}

void TextInput::refresh() {
    if (!object().label) return;
    Label& l = *object().label;
    if (!textColorTaken_) {
        // The colour the window gave the label is the text's.
        textColor_ = l.color;
        textColorTaken_ = true;
    }
    std::string shown = text + composing;
    l.text = shown.empty() ? placeholder : shown;
    l.color = shown.empty() ? placeholderColor : textColor_;
}

}  // namespace eng
