#pragma once

// The pictures of our test adverts, drawn by code on first use: for each of our three adverts a
// backdrop, a hero picture and a banner strip, and the shared buttons and bars.
class AdTestArt {
public:
    static void registerAll();  // once per process; later calls do nothing
};
