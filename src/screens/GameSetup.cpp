#include "screens/GameSetup.h"

#include "screens/LayerDemo.h"

void GameSetup::registerAll() { LayerDemo::registerScene(); }

const char* GameSetup::firstScene() { return "layer"; }
