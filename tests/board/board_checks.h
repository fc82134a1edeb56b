// Test helpers: recount every incrementally kept field of a board from its bitboards, compare
// boards field by field, and name and find generated moves.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "notation/notation.h"

namespace board_checks {

// Every invariant of the board against a full recount; reports the first field that differs.
inline ::testing::AssertionResult consistent(const Board& b) {
  if (b.white_pieces() & b.black_pieces())
    return ::testing::AssertionFailure() << "colours overlap";
  if ((b.white_pieces() | b.black_pieces()) != b.occupied)
    return ::testing::AssertionFailure() << "colours do not make up occupied";
  bitboard kinds = 0;
  for (int k = PAWN; k <= KING; k++) {
    if (kinds & b.kind_to_board(Kind(k))) return ::testing::AssertionFailure() << "kinds overlap";
    kinds |= b.kind_to_board(Kind(k));
  }
  if (kinds != b.occupied) return ::testing::AssertionFailure() << "kinds do not make up occupied";

  int material[2] = {0, 0}, psq[2][2] = {{0, 0}, {0, 0}}, counts[2][6] = {};
  hash_t pawn_hash = b.to_move == WHITE ? zobrist_side_key : 0;
  for (int sq = 0; sq < 64; sq++) {
    const Kind k = b.get_kind(Coord(sq));
    if (k == NULL_KIND) continue;
    const Color c = b.get_color(Coord(sq));
    const int e = c == WHITE ? sq ^ 56 : sq;
    material[c] += value(k);
    psq[c][0] += opening_table[k][e];
    psq[c][1] += endgame_table[k][e];
    counts[c][k]++;
    if (k == PAWN) pawn_hash ^= get_zobrist_piece_key(c, k, Coord(sq));
  }
  for (int c = 0; c < 2; c++) {
    if (material[c] != b.material[c]) return ::testing::AssertionFailure() << "material of " << c;
    if (psq[c][0] != b.psq_sums[c][0] || psq[c][1] != b.psq_sums[c][1])
      return ::testing::AssertionFailure() << "piece-square sums of " << c;
    for (int k = 0; k < 6; k++)
      if (counts[c][k] != b.piece_counts[c][k])
        return ::testing::AssertionFailure() << "piece count";
  }
  if (b.hash != b.compute_hash()) return ::testing::AssertionFailure() << "hash";
  if (b.pawn_hash != pawn_hash) return ::testing::AssertionFailure() << "pawn hash";
  return ::testing::AssertionSuccess();
}

// Field-by-field equality of two boards (the padding bytes play no part).
inline ::testing::AssertionResult same_board(const Board& a, const Board& b) {
  if (a.to_fen() != b.to_fen())
    return ::testing::AssertionFailure() << a.to_fen() << " vs " << b.to_fen();
  if (a.castling_flags != b.castling_flags)
    return ::testing::AssertionFailure() << "castling flags";
  if (a.hash != b.hash || a.pawn_hash != b.pawn_hash)
    return ::testing::AssertionFailure() << "hashes";
  if (a.occupied != b.occupied) return ::testing::AssertionFailure() << "occupancy";
  if (std::memcmp(a.material, b.material, sizeof a.material) ||
      std::memcmp(a.psq_sums, b.psq_sums, sizeof a.psq_sums) ||
      std::memcmp(a.piece_counts, b.piece_counts, sizeof a.piece_counts))
    return ::testing::AssertionFailure() << "sums or counts";
  return ::testing::AssertionSuccess();
}

// "e2e4"-style names of a list; promotions get the kind letter, en passant an "ep" mark.
inline std::vector<std::string> names(const Move_Vector& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; i++) {
    const Move m = list.moves[i];
    std::string s = square_name(Coord(m.from)) + square_name(Coord(m.to));
    if (m.promote != NULL_KIND) s += char(std::tolower(to_char(m.promote)));
    if (m.en_passant) s += "ep";
    out.push_back(s);
  }
  return out;
}

inline std::vector<std::string> all_moves(const Board& b) { return names(Move_Vector(b)); }

// The generated move with that name (promotion letter and "ep" mark included), or NULL_MOVE.
inline Move find_move(const Board& b, const std::string& name) {
  const Move_Vector list(b);
  const std::vector<std::string> n = names(list);
  for (int i = 0; i < list.count; i++)
    if (n[i] == name) return list.moves[i];
  return NULL_MOVE;
}

// Plays the generated move with that name; fails the test if there is none or it is illegal.
inline void play(Board& b, const std::string& name) {
  const Move m = find_move(b, name);
  ASSERT_NE(m, NULL_MOVE) << "no move " << name << " in " << b.to_fen();
  ASSERT_TRUE(b.apply(m)) << name << " refused in " << b.to_fen();
}

// The positions (placement, side, castling, en passant) of an EPD file of tests/data.
inline std::vector<std::string> suite_positions(const std::string& name) {
  std::ifstream in(std::string(KORVANE_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in) << "cannot open " << name;
  std::vector<std::string> positions;
  std::string text;
  while (std::getline(in, text)) {
    const string_vector fields = tokenize(text);
    if (fields.size() >= 4)
      positions.push_back(fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3]);
  }
  return positions;
}

// Every position of the file and every position up to `plies` legal moves away from it.
inline std::vector<Board> suite_trees(const std::string& name, int plies) {
  std::vector<Board> boards;
  for (const std::string& text : suite_positions(name)) {
    std::vector<Board> level = {Board::from_fen(text, true)};
    for (int ply = 0; ply <= plies && !level.empty(); ply++) {
      boards.insert(boards.end(), level.begin(), level.end());
      std::vector<Board> next;
      if (ply < plies)
        for (const Board& b : level) {
          const Move_Vector moves(b);
          for (int i = 0; i < moves.count; i++) {
            Board child = b;
            if (child.apply(moves.moves[i])) next.push_back(child);
          }
        }
      level.swap(next);
    }
  }
  return boards;
}

}  // namespace board_checks
