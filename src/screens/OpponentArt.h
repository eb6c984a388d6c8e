#pragma once

// The pictures of the menu's versus side: the team tray with its hint ribbon, the opponent cards, the
// action button, and the player panels along the bottom. Drawn by code in the menu's plush look.
class OpponentArt {
public:
    static void registerAll();
};
