#include "screens/GameSetup.h"

#include "board/Board_scene.h"
#include "screens/LayerDemo.h"
#include "screens/Screen_scenes.h"
#include "state/Main.h"

void GameSetup::registerAll() {
    LayerDemo::registerScene();
    Board_scene::registerAll();
    Main::registerHub();
    Screen_scenes::registerAll();
}

const char* GameSetup::firstScene() { return "title"; }
