#pragma once
#include "engine/Component.h"

namespace eng {
class Object;
}

// The credits panel: it rises into view, shows two pages of names with fading text while little
// creatures float up, then leaves. Nothing places it by itself; a screen that wants it creates one.
class Staff : public eng::Component {
public:
    static int sta;  // 0 sliding in, 1 showing pages, 2 sliding out

    eng::Object* name1 = nullptr;
    eng::Object* name2 = nullptr;
    eng::Object* name3 = nullptr;
    eng::Object* name4 = nullptr;
    int finish = 5000;
    int sta1 = 0;   // page
    int count = 0;
    int r = 255;    // text alpha
    float x = 0, y = 0, z = -1;

    void created() override;
    void step() override;

    // The resources "staff" (the panel with its skip button) and "neko_staff".
    static void registerResources();
};
