// Commands on the game position: SETBOARD, FEN, DISP, MOVES, APPLY.
#include "front/handlers.h"

bool cmd_setboard(const string_vector&) { return true; }
bool cmd_fen(const string_vector&) { return true; }
bool cmd_disp(const string_vector&) { return true; }
bool cmd_moves(const string_vector&) { return true; }
bool cmd_apply(const string_vector&) { return true; }
