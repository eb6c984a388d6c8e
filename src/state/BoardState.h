#pragma once

// The game on the board, class-wide: the save flush books it and the result screens show it as well as
// the board controller (Game_mgr derives from it).
struct BoardState {
    static int sta;          // the controller's state, one of the values below
    static int bullet;       // taps left
    static int reword;       // creatures found this game
    static int reword_true;  // collect: found ones under the cap; versus: the signed point change

    // The controller's states, in the order a game goes through them. The driver's scripts read them
    // by number, so the numbers stay.
    static constexpr int kRestart = -1;      // "again" has taken the panel away: a new game starts
    static constexpr int kLayout = 0;        // the tiles are laid out
    static constexpr int kAutoHide = 1;      // versus: the house was touched early, the team hides itself
    static constexpr int kLaidOut = 2;       // collect: go on; versus: the player hides the team
    static constexpr int kHideAccepted = 3;  // versus: the house was touched with the team placed
    static constexpr int kPlaced = 5;        // the creatures are hidden: their pieces are made
    static constexpr int kStartBanner = 8;   // "かいし！" is sent across
    static constexpr int kWaitBanner = 9;    // until the banner has gone
    static constexpr int kPlay = 10;         // the tiles take taps
    static constexpr int kOver = 20;         // taps used up or everything found: the result is worked out
    static constexpr int kResultShowing = 21;
    static constexpr int kPanelIn = 30;      // the result panel is in place
    static constexpr int kAgain = 60;        // nothing until the panel leaves (or the doors close)
    // The states that work the result out every frame (22..29 are never set).
    static bool showsResult() { return sta >= kOver && sta <= kPanelIn; }
};
