// Piece-square table learning: the sampling of replayed positions, the value of a square
// from the win and draw odds of the pieces seen there, and the table text.
#include "tools/psq_learning.h"

#include <bit>
#include <cmath>
#include <iomanip>
#include <ostream>

#include "notation/pgn.h"

namespace {

double& class_total(PSQ_Statistics& s, Color owner, Color result) {
  if (result == NULL_COLOR) return s.drawn;
  return result == owner ? s.won : s.lost;
}

double (&class_counts(PSQ_Statistics& s, Color owner, Color result))[6][64] {
  if (result == NULL_COLOR) return s.drawn_counts;
  return result == owner ? s.won_counts : s.lost_counts;
}

}  // namespace

double psq_logit(double p) { return std::log(p / (1 - p)) / 0.01182; }

void PSQ_Statistics::sample(const Board& board, Color result) {
  // White's share of the totals is added once per position, Black's once per kind.
  total += 2;
  class_total(*this, WHITE, result) += 2;
  double(&white_class)[6][64] = class_counts(*this, WHITE, result);
  double(&black_class)[6][64] = class_counts(*this, BLACK, result);
  for (int k = PAWN; k <= KING; ++k) {
    bitboard pieces = board.kind_to_board(Kind(k));
    for (bitboard b = pieces & board.white_pieces(); b; b &= b - 1) {
      int s = std::countr_zero(b);
      counts[k][s] += 1;
      counts[k][s ^ 7] += 1;
      white_class[k][s] += 1;
      white_class[k][s ^ 7] += 1;
    }
    total += 2;
    class_total(*this, BLACK, result) += 2;
    for (bitboard b = pieces & board.black_pieces(); b; b &= b - 1) {
      int t = std::countr_zero(b) ^ 56;
      counts[k][t] += 1;
      counts[k][t ^ 7] += 1;
      black_class[k][t] += 1;
      black_class[k][t ^ 7] += 1;
    }
  }
}

double PSQ_Statistics::value(Kind kind, int q) const {
  double frequency = counts[kind][q] / total;
  double a = psq_logit((won_counts[kind][q] / won) * 0.5 / frequency);
  double win_part = std::isnan(a) ? 0 : 2 * a;
  double b = psq_logit((drawn_counts[kind][q] / drawn) * 0.5 / frequency);
  double draw_part = std::isnan(b) ? 0 : b;
  double v = (win_part + draw_part) / 3;
  return std::isnan(v) ? 0 : v;
}

void write_psq_table(const PSQ_Statistics& stats, std::ostream& os) {
  os << "const int Eval::piece_square_table[6][64] =\n";
  os << "{\n";
  std::ios::fmtflags flags = os.flags();
  std::streamsize precision = os.precision();
  os << std::fixed << std::setprecision(0);
  for (int k = PAWN; k <= KING; ++k) {
    os << "  // " << Kind(k) << "\n";
    os << "  { \n";
    // The owner's far rank first, so the block reads as a board seen from its owner.
    for (int rank = 7; rank >= 0; --rank) {
      os << "  ";
      for (int file = 0; file < 8; ++file) {
        os << std::setw(5) << stats.value(Kind(k), rank * 8 + file);
        if (rank > 0 || file < 7) os << ",";
      }
      os << "\n";
    }
    os << (k == KING ? "  }\n" : "  },\n\n");
  }
  os << "};\n";
  os.flags(flags);
  os.precision(precision);
}

void gen_psq(const std::string& path, std::ostream& os) {
  PSQ_Statistics stats;
  // Games without a result are skipped by for_each_game_with_result.
  for_each_game_with_result(path, [&stats](const PGN_Game& game) {
    // The moves are replayed from the initial position even for a game that started from
    // a "FEN" tag; replay_move stops at the first move that does not fit.
    Board board;
    for (const Move& m : game.moves) {
      stats.sample(board, game.result);
      if (!replay_move(board, m)) break;
    }
  });
  write_psq_table(stats, os);
}
