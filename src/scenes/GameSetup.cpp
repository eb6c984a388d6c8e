#include "scenes/GameSetup.h"

#include "scenes/BoardScene.h"
#include "scenes/DialogWindows.h"
#include "scenes/LayerDemo.h"
#include "scenes/ScreenScenes.h"
#include "state/Main.h"

void GameSetup::registerAll() {
    LayerDemo::registerScene();
    BoardScene::registerAll();
    Main::registerHub();
    ScreenScenes::registerAll();
    DialogWindows::registerAll();
}

const char* GameSetup::firstScene() { return "title"; }
