/*
 * Gives the board's shared values their storage, starting at 0, and passes them to MOFU_FIELD_AS
 * under Game_mgr.
 */
#include "state/BoardState.h"

#include "engine/Fields.h"

int BoardState::sta = 0;
MOFU_FIELD_AS(Game_mgr, BoardState, sta);
int BoardState::bullet = 0;
MOFU_FIELD_AS(Game_mgr, BoardState, bullet);
int BoardState::reword = 0;
MOFU_FIELD_AS(Game_mgr, BoardState, reword);
int BoardState::reword_true = 0;
MOFU_FIELD_AS(Game_mgr, BoardState, reword_true);
