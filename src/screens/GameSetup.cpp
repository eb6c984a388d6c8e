#include "screens/GameSetup.h"

#include "board/Board_scene.h"
#include "engine/Assets.h"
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
    // What the workers of a window make first: the title, the music (long to make, and wanted as soon
    // as the first board opens), then the menu, doors and dialogs, then the board.
    eng::Assets::paintOrder({"scr/title", "scr/menu_bg", "scr/white", "bgm/", "scr/", "dlg/", "se/", "jingle/", "bg/",
                             "ui/", "mofu/", "neko/", "tap_", "ke/"});
}

const char* GameSetup::firstScene() { return "title"; }
