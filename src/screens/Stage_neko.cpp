#include "screens/Stage_neko.h"

#include <string>

#include "engine/Object.h"

float Stage_neko::scaleFor(int id) {
    if (id == 1 || id == 6) return 0.6f;
    if (id == 2 || id == 3) return 0.4f;
    if (id == 4 || id == 5) return 0.28f;
    if (id >= 7 && id <= 10) return 0.4f;
    if (id >= 11 && id <= 15) return 0.25f;
    if (id >= 16 && id <= 19) return 0.27f;
    if (id == 20) return 0.2f;
    return 0.0f;
}

int Stage_neko::idFromName(const std::string& name) {
    int found = 0;
    for (int i = 1; i <= 20; ++i) {
        const char tag[] = {'_', static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10), '\0'};
        if (name.find(tag) != std::string::npos) found = i;
    }
    return found;
}

void Stage_neko::created() {
    // A picture made with its card already named sets up at once; otherwise at its first frame.
    if (object().parent() && !object().parent()->name.empty()) setup();
}

void Stage_neko::start() {
    if (num == 0) setup();
}

void Stage_neko::setup() {
    if (!object().parent()) return;
    num = idFromName(object().parent()->name);
    float s = scaleFor(num);
    size[0] = size[1] = s;
    object().scale = {s, s};
    if (!object().sprite) object().sprite.emplace();
    object().sprite->picture = num > 0 ? "scr/neko/" + std::to_string(num) : "";
    object().sprite->visible = num > 0;
    // Each creature's picture is drawn at its own size; the scale brings them to one size on the card.
    if (s > 0) object().sprite->size = {kShown / s, kShown / s};
}
