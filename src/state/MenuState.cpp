/*
 * Defines the menu's shared selection and ties each field to the name Menu_mgr through the field
 * macro.
 */
#include "state/MenuState.h"

#include "engine/Fields.h"

// Zero equals kDealing.
int MenuState::sta = 0;
MOFU_FIELD_AS(Menu_mgr, MenuState, sta);
int MenuState::mode = 0;
MOFU_FIELD_AS(Menu_mgr, MenuState, mode);
int MenuState::stage = 0;
MOFU_FIELD_AS(Menu_mgr, MenuState, stage);
int MenuState::vs = 0;
MOFU_FIELD_AS(Menu_mgr, MenuState, vs);
int MenuState::select = 0;
MOFU_FIELD_AS(Menu_mgr, MenuState, select);
int MenuState::num = 0;
MOFU_FIELD_AS(Menu_mgr, MenuState, num);
