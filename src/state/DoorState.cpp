/*
 * Starts the doors idle; any other value stops Main::backKey undoing choices.
 */
#include "state/DoorState.h"

#include "engine/Fields.h"

int DoorState::sta = 0;
MOFU_FIELD_AS(Gate, DoorState, sta);
