#pragma once

// The board scene "Game", built by code, and the resources its controller, tiles and pieces create.
class BoardScene {
public:
    static void registerAll();
    static void build();
};
