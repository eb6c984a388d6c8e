#pragma once
#include "engine/Component.h"

namespace eng {
class TextInput;
}

// The name window's input: what is typed is the name to be confirmed.
class dialog_name : public eng::Component {
public:
    eng::TextInput* input = nullptr;

    void created() override;
    void step() override;
};
