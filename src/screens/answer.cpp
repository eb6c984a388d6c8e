#include "screens/answer.h"

#include "engine/Audio.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Toggle.h"
#include "state/Main.h"

int answer::ans = 0;
MOFU_FIELD(answer, ans);

void answer::created() {
    if (!toggle) toggle = object().get<eng::Toggle>();
    const std::string& name = object().name;
    my_ans = name == "answer1" ? 1 : name == "answer2" ? 2 : name == "answer3" ? 3 : 0;
    // The answer confirmed earlier shows as chosen. That is not a tap: `ans` stays as it is.
    if (toggle && my_ans != 0 && my_ans == Main::ans) toggle->set(true);
}

void answer::step() {
    // The check mark follows the toggle.
    for (eng::Object* c : object().children())
        if (c->name == "check" && c->sprite) c->sprite->visible = toggle && toggle->on;
}

// The toggle takes the press first (it comes before this component), so it is already switched.
void answer::press(eng::Vec2) { OnClick(); }

void answer::OnClick() {
    if (toggle && toggle->on) ans = my_ans;
    eng::Audio::play("dlg/toggle");
}
