// EVAL: the static evaluation of the game position, for the side to move.
#include <cstdio>

#include "eval/eval.h"
#include "front/handlers.h"
#include "front/session.h"

bool cmd_eval(const string_vector&) {
  std::fprintf(Session::out, "%i\n", int(Eval(Session::board).evaluate()));
  return true;
}
