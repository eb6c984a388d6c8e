#include "screens/dialog.h"

#include "engine/Fields.h"

int dialog::sta = 0;
MOFU_FIELD(dialog, sta);
