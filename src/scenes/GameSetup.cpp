#include "scenes/GameSetup.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/Assets.h"
#include "scenes/BoardScene.h"
#include "scenes/DialogWindows.h"
#include "scenes/ScreenScenes.h"
#include "state/Main.h"

void GameSetup::registerAll() {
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

std::string GameSetup::shippedEmojiFont() {
    // The build cuts the emoji font down to what the game draws and puts it in fonts/ beside the
    // program; a program run from elsewhere in the build tree (the tests) finds the build's copy.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> places;
    if (!ec) places.push_back(exe.parent_path() / "fonts" / "NotoColorEmoji.ttf");
#ifdef MOFU_FONTS_DIR
    places.push_back(fs::path(MOFU_FONTS_DIR) / "NotoColorEmoji.ttf");
#endif
    for (const fs::path& p : places)
        if (fs::is_regular_file(p, ec)) return p.string();
    return "";
}

eng::Fonts::Files GameSetup::fonts() {
    // Debian's packages: a rounded Japanese face with the kana and kanji players type (kept whole for
    // their names), and colour emoji for the creatures.
    std::string emoji = shippedEmojiFont();
    if (emoji.empty()) emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    return {"/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf", emoji, "fonts-motoya-l-maruberi",
            "fonts-noto-color-emoji"};
}
