#include "screens/Gate.h"

#include "engine/Fields.h"

int Gate::sta = 0;
MOFU_FIELD(Gate, sta);
