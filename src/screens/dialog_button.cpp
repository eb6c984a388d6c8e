#include "screens/dialog_button.h"

#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "screens/Store_page.h"
#include "screens/answer.h"
#include "screens/dialog.h"
#include "state/Flush.h"
#include "state/Main.h"

void dialog_button::created() {
    if (!object().touch) object().touch.emplace();
}

std::string dialog_button::storePage() { return Store_page::url(); }

void dialog_button::Sound() { eng::Audio::play(sound); }

void dialog_button::press(eng::Vec2) {
    // Once a button has closed the window, the window is going: a second tap must not confirm again.
    if (dialog::sta != dialog::kOpening && dialog::sta != dialog::kOpen) return;
    const std::string title = Main::title.value_or("");
    const bool yes = object().name.find("button_y") != std::string::npos;
    if (yes && title == "終了確認") {
        // Leaving the game: the window stays as it is and makes no sound.
        eng::Device::quit();
        return;
    }
    if (yes) confirm(title);
    dialog::sta = dialog::kClosing;
    Sound();
}

void dialog_button::confirm(const std::string& title) {
    if (title == "更新" || title == "通信エラー") {
        eng::Device::openUrl(storePage());
    } else if (title == "もふもふかーど説明" || title == "これくとも～ど説明" || title == "ばーさすも～ど説明") {
        Main::_title = "ヘルプ";
    } else if (title == "アンケート") {
        Main::ans = answer::ans;
        Main::ans_s = true;
    } else if (title == "お名前変更") {
        const std::string typed = Main::_myname.value_or("");
        if (!typed.empty()) {
            giftCheck();
            Main::myname = typed;
            Main::name_s = true;
        }
    }
}

void dialog_button::giftCheck() {
    // The phrase counts in the name held before this change: the gift comes with the rename after
    // the name came to hold it, and only once.
    if (Main::gift[0] != 0 || Main::myname.value_or("").find("ぽこたん") == std::string::npos) return;
    Main::gift[0] = 1;
    for (int k = Flush::kGiftFirst; k <= Flush::kGiftLast; ++k) Main::neko_have[k] += 1;
    Main::gift0_s = true;
}
