// The PGN and learning-tool commands: DUMPPGN, DUMPPAWNS, GENPSQ, GENMSTATS.
#include <iostream>

#include "front/handlers.h"
#include "tools/material_stats.h"
#include "tools/pgn_dump.h"
#include "tools/psq_learning.h"

bool cmd_dumppgn(const string_vector&) {
  dump_pgn("all.pgn", std::cout);
  return true;
}

bool cmd_dumppawns(const string_vector&) { return true; }

bool cmd_genpsq(const string_vector& words) {
  if (words.size() >= 2) gen_psq(words[1], std::cout);
  return true;
}

bool cmd_genmstats(const string_vector& words) {
  if (words.size() >= 2) gen_material_stats(words[1], std::cout);
  return true;
}
