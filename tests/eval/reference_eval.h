// A slow second evaluation for the tests, written square by square from the rules: pieces
// are read with get_kind / get_color, attacks are walked ray by ray, material and the
// piece-square sums are counted from scratch, and the outpost and pawn bonus tables are
// typed out again here. Nothing of the engine's evaluation or attack tables is used.
#pragma once

#include <algorithm>
#include <cstdint>

#include "board/board.h"
#include "eval/psq.h"

namespace reference {

// One looked-up square. Off the board both members are the null values, so a probe beyond the edge
// matches no piece.
struct Square {
  Kind kind;
  Color color;
};

inline bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// The bounds test comes before any read of the board, so callers may probe file - 1 or rank + 2
// freely. make_coord takes the rank first, the reverse of this function's order.
inline Square at(const Board& b, int file, int rank) {
  if (!on_board(file, rank)) return {NULL_KIND, NULL_COLOR};
  const Coord s = make_coord(rank, file);
  return {b.get_kind(s), b.get_color(s)};
}

inline bool has(const Board& b, int file, int rank, Kind k, Color c) {
  const Square q = at(b, file, rank);
  return q.kind == k && q.color == c;
}

// Index into tables laid out from the side's own eighth rank down. The xor with 56 flips the rank
// and keeps the file: White's e2 is 12 and becomes 52, the same entry as Black's e7.
inline int entry(Color c, int file, int rank) {
  const int square = rank * 8 + file;
  return c == WHITE ? square ^ 56 : square;
}

// Squares reached from (file, rank) along the given directions, stopping at the first
// occupied square; squares of colour c are not counted.
inline int slide_count(const Board& b, int file, int rank, Color c, const int (*dirs)[2], int n) {
  int count = 0;
  for (int d = 0; d < n; d++) {
    for (int f = file + dirs[d][0], r = rank + dirs[d][1]; on_board(f, r);
         f += dirs[d][0], r += dirs[d][1]) {
      const Square q = at(b, f, r);
      // The order of the two stops matters: an own piece ends the ray uncounted, an enemy piece is
      // counted and then ends it. A rook on a1 with an own piece on b1 and an enemy on a3 counts
      // a2 and a3, so 2.
      if (q.color == c) break;
      count++;
      if (q.kind != NULL_KIND) break;
    }
  }
  return count;
}

constexpr int ROOK_DIRS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BISHOP_DIRS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int QUEEN_DIRS[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                  {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int KNIGHT_JUMPS[8][2] = {{2, 1},   {1, 2},   {-1, 2}, {-2, 1},
                                    {-2, -1}, {-1, -2}, {1, -2}, {2, -1}};

inline int mobility(const Board& b, Color c) {
  int total = 0;
  for (int rank = 0; rank < 8; rank++)
    for (int file = 0; file < 8; file++) {
      const Square q = at(b, file, rank);
      if (q.color != c) continue;
      switch (q.kind) {
        case ROOK: total += 5 * slide_count(b, file, rank, c, ROOK_DIRS, 4); break;
        case BISHOP: total += 8 * slide_count(b, file, rank, c, BISHOP_DIRS, 4); break;
        case QUEEN: total += 4 * slide_count(b, file, rank, c, QUEEN_DIRS, 8); break;
        case KNIGHT:
          // The bounds test is needed here: off the board at() returns the null colour, which
          // would pass the test for not being an own piece.
          for (const auto& j : KNIGHT_JUMPS)
            if (on_board(file + j[0], rank + j[1]) && at(b, file + j[0], rank + j[1]).color != c)
              total += 6;
          break;
        default: break;
      }
    }
  return total;
}

inline int count(const Board& b, Kind k, Color c) {
  int n = 0;
  for (int s = 0; s < 64; s++)
    if (has(b, s & 7, s >> 3, k, c)) n++;
  return n;
}

inline bool cannot_mate(const Board& b, Color c) {
  if (count(b, PAWN, c) || count(b, ROOK, c) || count(b, QUEEN, c)) return false;
  const int knights = count(b, KNIGHT, c);
  if (knights == 1) return true;
  if (knights >= 2) return false;
  // Reached only without pawns, rooks, queens or knights. An even file plus rank is a dark square,
  // as a1 is 0 + 0. Bishops all on one colour cannot mate, and a bare king, with both counts zero,
  // gives true as well.
  int light = 0, dark = 0;
  for (int s = 0; s < 64; s++)
    if (has(b, s & 7, s >> 3, BISHOP, c)) ((((s & 7) + (s >> 3)) % 2 == 0) ? dark : light)++;
  return light == 0 || dark == 0;
}

// A king off its home rank, or on the d or e file, gets no pawn shelter, but the castled bonus
// does not depend on where the king stands. Each file counts once, the nearer pawn first: a
// castled king on g1 with pawns on f2, g2 and h3 gets 10 + 10 + 5 + 35 = 60.
inline int king_shelter(const Board& b, Color c) {
  const bool castled = c == WHITE ? (b.castling_flags & 0x03) != 0 : (b.castling_flags & 0x30) != 0;
  const int home = c == WHITE ? 0 : 7;
  const int step = c == WHITE ? 1 : -1;
  int shelter = 0;
  for (int file = 0; file < 8; file++) {
    if (!has(b, file, home, KING, c) || file == 3 || file == 4) continue;
    const int first = file <= 2 ? 0 : 5;
    for (int f = first; f < first + 3; f++) {
      if (has(b, f, home + step, PAWN, c))
        shelter += 10;
      else if (has(b, f, home + 2 * step, PAWN, c))
        shelter += 5;
    }
  }
  return shelter + (castled ? 35 : 0);
}

// Whether a pawn of colour c attacks (file, rank).
inline bool pawn_attacks(const Board& b, int file, int rank, Color c) {
  // The attacking pawn stands one rank nearer its own side: for White and d5, on c4 or e4.
  const int behind = c == WHITE ? rank - 1 : rank + 1;
  return has(b, file - 1, behind, PAWN, c) || has(b, file + 1, behind, PAWN, c);
}

constexpr int OUTPOSTS[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 4, 4, 4, 4, 1, 0},
    {0, 2, 6, 8, 8, 6, 2, 0}, {0, 1, 4, 4, 4, 4, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
};

inline int outposts(const Board& b, Color c) {
  int total = 0;
  for (int rank = 0; rank < 8; rank++)
    for (int file = 0; file < 8; file++)
      if (has(b, file, rank, KNIGHT, c) && pawn_attacks(b, file, rank, c) &&
          !pawn_attacks(b, file, rank, invert(c))) {
        // A White knight on d5 is square 35, entry 27, so row 3 and column 3: 8, which evaluate()
        // triples to 24.
        const int e = entry(c, file, rank);
        total += OUTPOSTS[e / 8][e % 8];
      }
  return total;
}

// These three tables are indexed by the rank counted from the pawn's own side, 1 being its
// starting rank.
constexpr int PASSED_CONNECTED[8] = {0, 10, 30, 60, 100, 150, 250, 0};
constexpr int PASSED[8] = {0, 10, 20, 50, 75, 125, 150, 0};
constexpr int CONNECTED[8] = {0, 0, 10, 20, 35, 50, 100, 0};

// One pawn of colour c on (file, rank) as the pawn structure rules it: passed, its stop
// square held by any piece, connected, and weak (backward, isolated or doubled).
struct Pawn_Shape {
  bool passed, blocked, connected, weak;
};

inline Pawn_Shape pawn_shape(const Board& b, int file, int rank, Color c) {
  const Color enemy = invert(c);
  const int step = c == WHITE ? 1 : -1;
  bool passed = true;
  // Only enemy pawns ahead on the three files matter, so an own pawn in front does not stop a pawn
  // from being passed.
  for (int r = rank + step; r >= 0 && r < 8; r += step)
    for (int f = file - 1; f <= file + 1; f++)
      if (has(b, f, r, PAWN, enemy)) passed = false;
  const bool blocked = on_board(file, rank + step) && at(b, file, rank + step).kind != NULL_KIND;
  const bool phalanx = has(b, file - 1, rank, PAWN, c) || has(b, file + 1, rank, PAWN, c);
  const bool defended =
      has(b, file - 1, rank - step, PAWN, c) || has(b, file + 1, rank - step, PAWN, c);
  const bool ahead =
      has(b, file - 1, rank + step, PAWN, c) || has(b, file + 1, rank + step, PAWN, c);
  const bool stop_attacked =
      on_board(file, rank + step) && pawn_attacks(b, file, rank + step, enemy);
  bool isolated = true;
  // The count includes the pawn itself, so 2 means doubled, and both pawns of the pair are then
  // weak.
  int on_file = 0;
  for (int r = 0; r < 8; r++) {
    if (has(b, file - 1, r, PAWN, c) || has(b, file + 1, r, PAWN, c)) isolated = false;
    if (has(b, file, r, PAWN, c)) on_file++;
  }
  bool connected = false, backward = false;
  // The order of the cases decides. A neighbour abreast always connects; a blocked pawn is never
  // backward. White's d4 with an own pawn on e5 and a Black pawn on c6 is backward, even if
  // another pawn defends it.
  if (phalanx)
    connected = true;
  else if (blocked)
    connected = defended;
  else if (ahead && stop_attacked)
    backward = true;
  else if (ahead)
    connected = true;
  else
    connected = defended;
  return {passed, blocked, connected, backward || isolated || on_file >= 2};
}

inline int pawn_structure(const Board& b, Color c) {
  int total = 0;
  for (int rank = 0; rank < 8; rank++)
    for (int file = 0; file < 8; file++) {
      if (!has(b, file, rank, PAWN, c)) continue;
      const Pawn_Shape p = pawn_shape(b, file, rank, c);
      const int rr = c == WHITE ? rank : 7 - rank;
      int v = p.passed ? (p.connected ? PASSED_CONNECTED[rr] : PASSED[rr])
                       : (p.connected ? CONNECTED[rr] : 0);
      // Weakness costs 20 once, however many of its causes apply: an isolated passed pawn on
      // White's e5 scores 75 - 20 = 55.
      if (p.weak) v -= 20;
      total += v;
    }
  return total;
}

// The whole evaluation, for the side to move.
inline int evaluate(const Board& b) {
  const bool white_cannot = cannot_mate(b, WHITE), black_cannot = cannot_mate(b, BLACK);
  if (white_cannot && black_cannot) return 0;
  int material[2] = {0, 0}, opening[2] = {0, 0}, endgame[2] = {0, 0};
  for (int rank = 0; rank < 8; rank++)
    for (int file = 0; file < 8; file++) {
      const Square q = at(b, file, rank);
      if (q.kind == NULL_KIND) continue;
      material[q.color] += value(q.kind);
      opening[q.color] += opening_table[q.kind][entry(q.color, file, rank)];
      endgame[q.color] += endgame_table[q.kind][entry(q.color, file, rank)];
    }
  const int total = material[WHITE] + material[BLACK];
  // Only 16 bits of each difference are kept, so 40000 would enter the blend as -25536.
  const int o = std::int16_t(opening[WHITE] - opening[BLACK]);
  const int e = std::int16_t(endgame[WHITE] - endgame[BLACK]);
  // At a total of 8150 only the opening sum counts, at 0 only the endgame sum. With o = 40, e =
  // -20 and a total of 4075 the blend is 10. Promoted material can push the total past 8150, which
  // makes the endgame share negative.
  const int blended = (o * total + e * (8150 - total)) / 8150;
  int sum = material[WHITE] - material[BLACK] + blended;
  // At most one flag is set here, since both together have already returned 0.
  sum += white_cannot ? -10000 : black_cannot ? 10000 : 0;
  sum += mobility(b, WHITE) - mobility(b, BLACK);
  sum += king_shelter(b, WHITE) - king_shelter(b, BLACK);
  sum += 3 * (outposts(b, WHITE) - outposts(b, BLACK));
  sum += pawn_structure(b, WHITE) - pawn_structure(b, BLACK);
  // Held one short of the mate bound (19744) either way.
  const int score = std::clamp(sum, -19743, 19743);
  // Up to here the score is White's view; the bounds are symmetric, so the negation stays within
  // them.
  return b.to_move == BLACK ? -score : score;
}

}  // namespace reference
