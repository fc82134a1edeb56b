// The protocol commands and game flow: XBOARD, PROTOVER, NEW, FORCE, GO, WHITE, BLACK,
// PLAYOTHER, MOVE/USERMOVE, PING, HARD, EASY, PLAYSELF.
#include <cstdio>

#include "front/handlers.h"
#include "front/session.h"

bool cmd_xboard(const string_vector&) { return true; }
bool cmd_protover(const string_vector&) { return true; }
bool cmd_new(const string_vector&) { return true; }
bool cmd_force(const string_vector&) { return true; }
bool cmd_go(const string_vector&) { return true; }
bool cmd_white(const string_vector&) { return true; }
bool cmd_black(const string_vector&) { return true; }
bool cmd_playother(const string_vector&) { return true; }
bool cmd_usermove(const string_vector&) { return true; }
bool cmd_hard(const string_vector&) { return true; }
bool cmd_easy(const string_vector&) { return true; }
bool cmd_playself(const string_vector&) { return true; }

// The answer is the first argument exactly as received; without one there is nothing to
// answer.
bool cmd_ping(const string_vector& words) {
  if (words.size() > 1) std::fprintf(Session::out, "pong %s\n", words[1].c_str());
  return true;
}
