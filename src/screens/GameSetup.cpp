#include "screens/GameSetup.h"

#include "board/Board_scene.h"
#include "screens/Dialog_windows.h"
#include "screens/LayerDemo.h"
#include "screens/Screen_scenes.h"
#include "state/Main.h"

void GameSetup::registerAll() {
    LayerDemo::registerScene();
    Board_scene::registerAll();
    Main::registerHub();
    Screen_scenes::registerAll();
    Dialog_windows::registerAll();
}

const char* GameSetup::firstScene() { return "title"; }
