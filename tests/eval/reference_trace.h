// A slow second count of the tapered form's terms for the tests, written square by square:
// pieces are read with get_kind / get_color, every piece's attacks are walked ray by ray
// and jump by jump, and each term is counted from its rule. Nothing of the engine's
// evaluation or attack tables is used; the counts land in an Eval_Trace only for its
// numbering of the weights.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "eval/trace.h"
#include "reference_eval.h"

namespace reference {

using Squares = std::uint64_t;

inline Squares bit(int file, int rank) {
  return on_board(file, rank) ? Squares(1) << (rank * 8 + file) : 0;
}

// The squares a piece of the kind and colour on (file, rank) attacks, the first piece on
// each line included.
inline Squares attacks_of(const Board& b, Kind kind, Color color, int file, int rank) {
  Squares set = 0;
  const auto slide = [&](const int(*dirs)[2], int n) {
    for (int d = 0; d < n; d++)
      for (int f = file + dirs[d][0], r = rank + dirs[d][1]; on_board(f, r);
           f += dirs[d][0], r += dirs[d][1]) {
        set |= bit(f, r);
        if (at(b, f, r).kind != NULL_KIND) break;
      }
  };
  switch (kind) {
    case PAWN: {
      const int ahead = color == WHITE ? rank + 1 : rank - 1;
      set = bit(file - 1, ahead) | bit(file + 1, ahead);
      break;
    }
    case KNIGHT:
      for (const auto& j : KNIGHT_JUMPS) set |= bit(file + j[0], rank + j[1]);
      break;
    case BISHOP: slide(BISHOP_DIRS, 4); break;
    case ROOK: slide(ROOK_DIRS, 4); break;
    case QUEEN: slide(QUEEN_DIRS, 8); break;
    case KING:
      for (int df = -1; df <= 1; df++)
        for (int dr = -1; dr <= 1; dr++)
          if (df || dr) set |= bit(file + df, rank + dr);
      break;
    default: break;
  }
  return set;
}

inline Squares attacks_from(const Board& b, int file, int rank) {
  const Square q = at(b, file, rank);
  return attacks_of(b, q.kind, q.color, file, rank);
}

inline int squares_in(Squares s) {
  int n = 0;
  for (; s; s &= s - 1) n++;
  return n;
}

// Index of a kind among knight, bishop, rook, queen (the attack terms' order), else -1; and
// among pawn, knight, bishop, rook, queen (the threats' order), else -1.
inline int attacker_index(Kind k) {
  return k == KNIGHT ? 0 : k == BISHOP ? 1 : k == ROOK ? 2 : k == QUEEN ? 3 : -1;
}
inline int target_index(Kind k) { return k == PAWN ? 0 : k == KING ? -1 : attacker_index(k) + 1; }

// Where the colour's king stands, or -1.
inline int king_square(const Board& b, Color c) {
  for (int s = 0; s < 64; s++)
    if (has(b, s & 7, s >> 3, KING, c)) return s;
  return -1;
}

// Adds every weight's count of the tapered form, White's less Black's, to trace (whose
// record is w): everything but the cannot-mate adjustment.
inline void tapered_counts(const Board& b, const Term_Weights& w, Eval_Trace& trace) {
  Squares attacked[2] = {0, 0}, pawn_attacked[2] = {0, 0}, by_kind[2][4] = {};
  for (int s = 0; s < 64; s++) {
    const Square q = at(b, s & 7, s >> 3);
    if (q.kind == NULL_KIND) continue;
    const Squares a = attacks_from(b, s & 7, s >> 3);
    attacked[q.color] |= a;
    if (q.kind == PAWN) pawn_attacked[q.color] |= a;
    if (attacker_index(q.kind) >= 0) by_kind[q.color][attacker_index(q.kind)] |= a;
  }
  const Pair* const mobility[4] = {&w.knight_mobility, &w.bishop_mobility, &w.rook_mobility,
                                   &w.queen_mobility};
  trace.add(w.tempo, b.to_move == WHITE ? 1 : -1);

  for (Color c : {WHITE, BLACK}) {
    const int sign = c == WHITE ? 1 : -1;
    const Color enemy = invert(c);
    const int step = c == WHITE ? 1 : -1;
    const int own_king = king_square(b, c), enemy_king = king_square(b, enemy);
    Squares zone = 0;
    if (enemy_king >= 0)
      for (int df = -1; df <= 1; df++)
        for (int dr = -1; dr <= 1; dr++) zone |= bit((enemy_king & 7) + df, (enemy_king >> 3) + dr);
    int zone_attackers = 0, bishops = 0;

    for (int rank = 0; rank < 8; rank++)
      for (int file = 0; file < 8; file++) {
        const Square q = at(b, file, rank);
        if (q.color != c) continue;
        const int rr = c == WHITE ? rank : 7 - rank;
        trace.add(w.piece_square[q.kind][entry(c, file, rank)], sign);
        const int kind = attacker_index(q.kind);
        if (kind >= 0) {
          const Squares a = attacks_from(b, file, rank);
          Squares reached = 0;
          for (int s = 0; s < 64; s++)
            if ((a >> s & 1) && at(b, s & 7, s >> 3).color != c) reached |= Squares(1) << s;
          trace.add(*mobility[kind], sign * squares_in(reached));
          trace.add(w.unsafe_mobility[kind], sign * squares_in(reached & pawn_attacked[enemy]));
          trace.add(w.king_zone_attacks[kind], sign * squares_in(a & zone));
          if (a & zone) zone_attackers++;
        }
        if (q.kind == KNIGHT && pawn_attacks(b, file, rank, c) &&
            !pawn_attacks(b, file, rank, enemy)) {
          const int e = entry(c, file, rank);
          trace.add(w.outpost, sign * OUTPOSTS[e / 8][e % 8]);
        }
        if (q.kind == BISHOP) {
          bishops++;
          int same_colour = 0;
          for (int s = 0; s < 64; s++)
            if (has(b, s & 7, s >> 3, PAWN, c) && ((s & 7) + (s >> 3)) % 2 == (file + rank) % 2)
              same_colour++;
          trace.add(w.bishop_own_pawns, sign * same_colour);
        }
        if (q.kind == ROOK) {
          bool any = false, own = false;
          for (int r = 0; r < 8; r++) {
            any |= at(b, file, r).kind == PAWN;
            own |= has(b, file, r, PAWN, c);
          }
          if (!any)
            trace.add(w.rook_open_file, sign);
          else if (!own)
            trace.add(w.rook_half_open_file, sign);
        }
        if (q.kind == KING) {
          for (int f = file - 1; f <= file + 1; f++) {
            bool pawn = false;
            for (int r = 0; r < 8; r++) pawn |= f >= 0 && f < 8 && has(b, f, r, PAWN, c);
            if (f >= 0 && f < 8 && !pawn) trace.add(w.king_open_files, sign);
          }
        }
        if (q.kind != PAWN) continue;
        // The pawn structure, as the classic reference rules it, with the rule set's weights.
        const Pawn_Shape p = pawn_shape(b, file, rank, c);
        if (p.passed)
          trace.add(p.connected ? w.passed_connected[rr] : w.passed[rr], sign);
        else if (p.connected)
          trace.add(w.connected[rr], sign);
        if (p.weak) trace.add(w.pawn_weakness, sign);
        if (p.passed && own_king >= 0 && enemy_king >= 0) {
          const auto distance = [&](int s) {
            return std::max(std::abs((s & 7) - file), std::abs((s >> 3) - (rank + step)));
          };
          trace.add(w.passed_enemy_king[rr], sign * distance(enemy_king));
          trace.add(w.passed_own_king[rr], sign * distance(own_king));
          if (p.blocked) trace.add(w.passed_blocked[rr], sign);
        }
      }
    trace.add(w.king_attackers[std::min(zone_attackers, 7)], sign);
    if (bishops >= 2) trace.add(w.bishop_pair, sign);

    // King shelter, the castled bonus included.
    if (c == WHITE ? (b.castling_flags & 0x03) : (b.castling_flags & 0x30))
      trace.add(w.castled_bonus, sign);
    const int home = c == WHITE ? 0 : 7;
    if (own_king >= 0 && own_king >> 3 == home && (own_king & 7) != 3 && (own_king & 7) != 4) {
      const int first = (own_king & 7) <= 2 ? 0 : 5;
      for (int f = first; f < first + 3; f++) {
        if (has(b, f, home + step, PAWN, c))
          trace.add(w.shelter_second_rank, sign);
        else if (has(b, f, home + 2 * step, PAWN, c))
          trace.add(w.shelter_third_rank, sign);
      }
    }

    // Threats on the enemy's pieces, by the attacked piece's kind.
    for (int s = 0; s < 64; s++) {
      const Square q = at(b, s & 7, s >> 3);
      if (q.color != enemy || target_index(q.kind) < 0) continue;
      const int k = target_index(q.kind);
      const Squares here = Squares(1) << s;
      if (pawn_attacked[c] & here) trace.add(w.pawn_threat[k], sign);
      if ((by_kind[c][0] | by_kind[c][1]) & here) trace.add(w.minor_threat[k], sign);
      if ((attacked[c] & here) && !(attacked[enemy] & here)) trace.add(w.hanging[k], sign);
    }

    // Safe checks: a square from which a piece of the kind would check the enemy king, that
    // such an own piece attacks, the enemy does not attack and no own piece holds. The
    // checking lines are those of a piece of the kind standing on the king's square.
    if (enemy_king < 0) continue;
    const Kind kinds[4] = {KNIGHT, BISHOP, ROOK, QUEEN};
    for (int k = 0; k < 4; k++) {
      const Squares lines = attacks_of(b, kinds[k], enemy, enemy_king & 7, enemy_king >> 3);
      int safe = 0;
      for (int s = 0; s < 64; s++)
        if ((lines & by_kind[c][k] & ~attacked[enemy]) >> s & 1 && at(b, s & 7, s >> 3).color != c)
          safe++;
      trace.add(w.safe_checks[k], sign * safe);
    }
  }
}

}  // namespace reference
