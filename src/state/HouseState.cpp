/*
 * Gives the house state its single storage, starting at kIdle (0).
 */
#include "state/HouseState.h"

#include "engine/Fields.h"

int HouseState::sta = 0;
MOFU_FIELD_AS(House, HouseState, sta);
