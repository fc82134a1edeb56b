// The tuner's self-play games: random opening moves from a seeded generator, then the
// engine at a fixed node count for both sides; quiet positions are kept with the result.
#include "tools/tuning_games.h"

#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "search/exchange.h"
#include "search/game_status.h"

namespace {

constexpr int MAX_PLIES = 400;
constexpr int ADJUDICATION_SCORE = 500;
constexpr int ADJUDICATION_PLIES = 8;
constexpr int BALANCED_START = 200;

// Without a put area each character reaches overflow, and returning it reports success, so a
// stream on this buffer drops its text without going bad.
struct Null_Buffer : std::streambuf {
  int overflow(int c) override { return c; }
};

// The legal moves of b.
Move_Vector legal_moves(const Board& b) {
  Move_Vector all, legal;
  b.gen_moves(all);
  for (int i = 0; i < all.count; ++i) {
    // The generator also yields moves that apply refuses, so each one is tried on a copy and b
    // stays untouched.
    Board copy = b;
    if (copy.apply(all[i])) legal.moves[legal.count++] = all[i];
  }
  return legal;
}

// Plays random legal moves from the initial position; false when a side had none.
bool random_start(Board& board, int plies, std::mt19937_64& random) {
  board = Board();
  for (int i = 0; i < plies; ++i) {
    const Move_Vector moves = legal_moves(board);
    if (moves.count == 0) return false;
    // One draw per ply, reduced by remainder: with 20 moves, a draw of 47 picks index 7. A
    // standard distribution could pick differently from one library to another.
    board.apply(moves[int(random() % std::uint64_t(moves.count))]);
  }
  // A mate or stalemate on the last random ply still counts as success; the caller's first status
  // test then ends that game with no positions.
  return true;
}

}  // namespace

bool quiet_for_tuning(const Board& b) {
  if (b.in_check(b.to_move)) return false;
  Move_Vector moves;
  b.gen_captures(moves);
  b.gen_promotions(moves);
  // Any promotion rules the position out, without asking see; an even or losing capture does not.
  for (int i = 0; i < moves.count; ++i)
    if (moves[i].promote != NULL_KIND || see(b, moves[i]) > 0) return false;
  return true;
}

std::uint64_t play_tuning_games(Search_Engine& engine, const Tuning_Games_Settings& settings,
                                std::ostream& out, const Stop_Test& stop) {
  Null_Buffer null_buffer;
  std::ostream discard(&null_buffer);
  const Search_Settings saved = engine.settings();
  Search_Settings quiet = saved;
  quiet.watch_input = false;
  quiet.show_thinking = false;
  quiet.out = &discard;
  quiet.err = &discard;
  quiet.node_limit = settings.nodes;
  engine.configure(quiet);
  std::mt19937_64 random(settings.seed);
  std::uint64_t written = 0;
  std::vector<std::string> positions;
  try {
    for (long game = 0; game < settings.games;) {
      Board board;
      if (!random_start(board, settings.random_plies, random)) continue;
      engine.reset();
      engine.set_fixed_time(1 << 30);
      engine.add_game_position(board);
      positions.clear();
      double result = -1;
      int streak = 0;  // plies in a row won (> 0) or lost (< 0) for White by the search
      for (int ply = 0; result < 0; ++ply) {
        check_stop(stop);
        const Status status = game_status(board, engine);
        const Eval eval(board);
        // Tested before the search, because pv[0] below needs a side that can still move.
        if (status != GAME_IN_PROGRESS) {
          result = status == GAME_WIN_WHITE ? 1 : status == GAME_WIN_BLACK ? 0 : 0.5;
          break;
        }
        if ((eval.cannot_mate(WHITE) && eval.cannot_mate(BLACK)) || ply >= MAX_PLIES) {
          result = 0.5;
          break;
        }
        Move_Vector pv;
        const Score s = engine.compute_pv(board, 256, pv);
        // The score is the mover's: -600 with Black to move becomes 600 for White. One streak can
        // therefore run across both sides' searches.
        const int white_view = board.to_move == WHITE ? s : -s;
        // Leaves result at -1, so the game is neither written nor counted, and the generator has
        // already moved on to other opening moves.
        if (ply == 0 && std::abs(white_view) > BALANCED_START) break;  // replayed
        if (white_view >= ADJUDICATION_SCORE)
          streak = streak > 0 ? streak + 1 : 1;
        else if (white_view <= -ADJUDICATION_SCORE)
          streak = streak < 0 ? streak - 1 : -1;
        else
          streak = 0;
        // The ply that completes the streak still records its position and plays its move before
        // the loop ends.
        if (streak >= ADJUDICATION_PLIES) result = 1;
        if (streak <= -ADJUDICATION_PLIES) result = 0;
        if (quiet_for_tuning(board)) positions.push_back(board.to_fen());
        board.apply(pv[0]);
        engine.add_game_position(board);
      }
      if (result < 0) continue;
      const char* label = result == 0.5 ? "0.5" : result > 0.5 ? "1" : "0";
      // Written only now, since the label is unknown until the game ends.
      for (const std::string& fen : positions) out << fen << ";" << label << "\n";
      written += positions.size();
      ++game;
    }
  } catch (...) {
    // The settings in use point to the local discard stream, so the saved ones must return before
    // the exception leaves this function.
    engine.configure(saved);
    throw;
  }
  out.flush();
  engine.configure(saved);
  return written;
}
