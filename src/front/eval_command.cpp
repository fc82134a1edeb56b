// EVAL: the static evaluation of the game position, for the side to move, with the weights of
// the rule set the searches use.
#include <ostream>

#include "eval/eval.h"
#include "front/handlers.h"
#include "front/session.h"
#include "search/search_engine.h"

bool cmd_eval(const string_vector&) {
  *Session::out << int(Session::engine->evaluate(Session::board, Session::rules)) << "\n";
  return true;
}
