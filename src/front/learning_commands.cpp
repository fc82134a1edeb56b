// The PGN and learning-tool commands: DUMPPGN, DUMPPAWNS, GENPSQ, GENMSTATS.
#include <ostream>

#include "front/handlers.h"
#include "front/session.h"
#include "search/search_engine.h"
#include "tools/material_stats.h"
#include "tools/pawn_dump.h"
#include "tools/pgn_dump.h"
#include "tools/psq_learning.h"

bool cmd_dumppgn(const string_vector&) {
  dump_pgn("all.pgn", *Session::out);
  return true;
}

// The games run until the user stops them ("?" or "quit", or the end of the input),
// unless the first argument, all decimal digits, gives their number.
bool cmd_dumppawns(const string_vector& words) {
  long games = -1;
  if (words.size() >= 2 && all_digits(words[1])) games = parse_int32(words[1], "DUMPPAWNS");
  // The self-play games are no part of the game: they are played on a board of their own,
  // with none of the game's positions in the repetition table.
  const Game_Keeper game;
  Session::engine->clear_game_positions();
  Session::engine->configure(Session::search_settings());
  Session::begin_tool();
  Board board;
  try {
    dump_pawns(board, *Session::engine, games, *Session::out,
               [] { return Session::tool_should_stop(); });
  } catch (const Tool_Stopped&) {
    *Session::err << "DUMPPAWNS stopped by the input; what it wrote before is complete\n";
  }
  Session::running = false;
  return true;
}

bool cmd_genpsq(const string_vector& words) {
  if (words.size() >= 2) gen_psq(words[1], *Session::out);
  return true;
}

bool cmd_genmstats(const string_vector& words) {
  if (words.size() >= 2) gen_material_stats(words[1], *Session::out);
  return true;
}
