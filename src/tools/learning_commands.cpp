// The PGN and learning-tool commands: DUMPPGN, DUMPPAWNS, GENPSQ, GENMSTATS.
#include <iostream>

#include "front/handlers.h"
#include "tools/material_stats.h"
#include "tools/pawn_dump.h"
#include "tools/pgn_dump.h"
#include "tools/psq_learning.h"

bool cmd_dumppgn(const string_vector&) {
  dump_pgn("all.pgn", std::cout);
  return true;
}

// The games run until the program is stopped from outside, unless the first argument, all
// decimal digits, gives their number.
bool cmd_dumppawns(const string_vector& words) {
  long games = -1;
  if (words.size() >= 2 && !words[1].empty() &&
      words[1].find_first_not_of("0123456789") == std::string::npos)
    games = to_int32(words[1]);
  dump_pawns(games);
  return true;
}

bool cmd_genpsq(const string_vector& words) {
  if (words.size() >= 2) gen_psq(words[1], std::cout);
  return true;
}

bool cmd_genmstats(const string_vector& words) {
  if (words.size() >= 2) gen_material_stats(words[1], std::cout);
  return true;
}
