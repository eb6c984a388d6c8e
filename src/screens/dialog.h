#pragma once
#include "engine/Component.h"

// A modal dialog window. At most one exists at a time; the hub creates it for a request and the
// window runs itself through `sta`.
class dialog : public eng::Component {
public:
    static int sta;  // 0 no window, 1 opening, 2 open, 3 closing
};
