/*
 * Defines the banner's shared state, which starts at kIdle.
 */
#include "state/ResultStrState.h"

#include "engine/Fields.h"

int ResultStrState::sta = 0;
MOFU_FIELD_AS(Result_str, ResultStrState, sta);
