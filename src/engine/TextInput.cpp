#include "engine/TextInput.h"

#include "engine/Engine.h"

namespace eng {

int TextInput::length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void TextInput::created() {
    if (!object().label) object().label.emplace();
    if (!object().touch) object().touch.emplace();
    refresh();
}

void TextInput::press(Vec2) { Engine::focus(this); }

void TextInput::step() { refresh(); }

bool TextInput::focused() const { return Engine::focusedInput() == this; }

void TextInput::insert(const std::string& utf8) {
    std::size_t i = 0;
    int have = length(text);
    while (i < utf8.size() && have < maxChars) {
        std::size_t j = i + 1;
        while (j < utf8.size() && (static_cast<unsigned char>(utf8[j]) & 0xC0) == 0x80) ++j;
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0x20 && lead != 0x7F) {  // no control characters in a name
            text.append(utf8, i, j - i);
            ++have;
        }
        i = j;
    }
    composing.clear();
    refresh();
}

void TextInput::erase() {
    if (text.empty()) return;
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    refresh();
}

void TextInput::refresh() {
    if (!object().label) return;
    std::string shown = text + composing;
    object().label->text = shown.empty() ? placeholder : shown;
}

}  // namespace eng
