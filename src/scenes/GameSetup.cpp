#include "scenes/GameSetup.h"

#include "engine/Assets.h"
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
    // What the workers of a window make first: the title, the music (long to make, and wanted as soon
    // as the first board opens), then the menu, doors and dialogs, then the board.
    eng::Assets::paintOrder({"scr/title", "scr/menu_bg", "scr/white", "bgm/", "scr/", "dlg/", "se/", "jingle/", "bg/",
                             "ui/", "mofu/", "neko/", "tap_", "ke/"});
}

const char* GameSetup::firstScene() { return "title"; }

eng::Fonts::Files GameSetup::fonts() {
    // Debian's packages: a rounded Japanese face with the kana and kanji players type, and colour emoji
    // for the creatures.
    return {"/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
            "fonts-motoya-l-maruberi", "fonts-noto-color-emoji"};
}
