#pragma once
#include "engine/Image.h"

// The dialog windows' pictures, drawn by code in the menu's look: plush panels with a ribbon for the
// title, pill buttons, the input field, the help items and tabs, the survey's check boxes and the five
// login-day badges.
class DialogArt {
public:
    static void registerAll();
    // A window panel `w` x `h` units; `ribbon` gives it the title ribbon across the top.
    static eng::Image panel(int w, int h, bool ribbon);
    // The badge of login day 1..5.
    static eng::Image day(int d);
};
