/*
 * Defines the result panel's shared state, kIdle at first, so clearsBoard() starts false.
 */
#include "state/ResultState.h"

#include "engine/Fields.h"

int ResultState::sta = 0;
MOFU_FIELD_AS(Result_panel, ResultState, sta);
