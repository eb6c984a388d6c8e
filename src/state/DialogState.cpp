/*
 * Holds the one window state that all dialogs share, kNone at start.
 */
#include "state/DialogState.h"

#include "engine/Fields.h"

int DialogState::sta = 0;
MOFU_FIELD_AS(dialog, DialogState, sta);
