// EVAL: the static evaluation of the game position.
#include "front/handlers.h"

bool cmd_eval(const string_vector&) { return true; }
