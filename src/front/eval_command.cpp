// EVAL: the static evaluation of the game position, for the side to move.
#include <ostream>

#include "eval/eval.h"
#include "front/handlers.h"
#include "front/session.h"

bool cmd_eval(const string_vector&) {
  *Session::out << int(Eval(Session::board).evaluate()) << "\n";
  return true;
}
