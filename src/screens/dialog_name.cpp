/*
 * Copies the input's current text into Main::_myname every step, ready for dialog_button's
 * confirm.
 */
#include "screens/dialog_name.h"

#include "engine/Object.h"
#include "engine/TextInput.h"
#include "state/Main.h"

void dialog_name::created() {
    if (!input) input = object().get<eng::TextInput>();
}

void dialog_name::step() {
    if (input) Main::_myname = input->text;
}
