/*
 * Sets the starting values of the cloud switches and registers them under BASE.
 */
#include "cloud/CloudSwitches.h"

#include "engine/Fields.h"

int CloudSwitches::bkend = 2;
MOFU_FIELD_AS(BASE, CloudSwitches, bkend);
std::string CloudSwitches::upddata = "mofuVersionRec01";
MOFU_FIELD_AS(BASE, CloudSwitches, upddata);
