#include "screens/Title_mgr.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "screens/Menu_mgr.h"
#include "screens/ScreenArt.h"
#include "screens/Title.h"
#include "state/Main.h"

void Title_mgr::step() {
    if (!aheadAsked_) {
        // The menu's art is painted while the title plays (the save, read in the hub's first frame,
        // says how many cards it deals).
        aheadAsked_ = true;
        eng::Assets::ahead(ScreenArt::menuPictures(Menu_mgr::cardsFor(Main::tutnum)));
    }
    if (Title::sta == 2) r = std::max(0, r - 3);
    float a = static_cast<float>(r) / 255.0f;
    if (ver && ver->label) {
        ver->label->text = std::string(Main::ver);
        ver->label->color = eng::Color{0, 0, 0, a};
    }
    if (image && image->sprite) image->sprite->color = eng::Color{1, 1, 1, a};
}
