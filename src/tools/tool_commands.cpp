// The test-tool commands: PERFT, DIV, EPD, HASH, TESTHASHING, ATTACKS.
#include "front/handlers.h"

bool cmd_perft(const string_vector&) { return true; }
bool cmd_div(const string_vector&) { return true; }
bool cmd_epd(const string_vector&) { return true; }
bool cmd_hash(const string_vector&) { return true; }
bool cmd_testhashing(const string_vector&) { return true; }
bool cmd_attacks(const string_vector&) { return true; }
