// The pawn-structure term and its hash table. Each pawn is valued by whether it is passed
// and connected and by its relative rank, less one weakness penalty if it is backward,
// isolated or doubled. The table caches the part decided by the pawns alone; pieces
// standing on stop squares are added on every probe. Only bitboard operations on the board
// and the precomputed masks.
#include "eval/pawns.h"

#include <bit>
#include <cstring>

#include "board/board.h"
#include "eval/trace.h"

// Static storage: zero-filled before main runs, allocated once, never freed. Where the
// object format allows it, on a 2 MiB boundary, so that the whole table can be mapped as
// huge pages (the search engine asks for them).
#if defined(__ELF__)
alignas(2 << 20)
#endif
    Pawn_Entry pawn_table[PAWN_TABLE_SIZE];

Pawn_Table main_pawn_table{pawn_table};

std::uint64_t& ph_hits = main_pawn_table.hits;
std::uint64_t& ph_misses = main_pawn_table.misses;
std::uint64_t& ph_writes = main_pawn_table.writes;
std::uint64_t& ph_collisions = main_pawn_table.collisions;

void clear_pawn_table(Pawn_Table& table) {
  std::memset(static_cast<void*>(table.entries), 0, PAWN_TABLE_SIZE * sizeof(Pawn_Entry));
}

namespace {

constexpr bitboard FILE_A = 0x0101010101010101ULL;

// One rank toward the enemy (forward) or toward the own side (backward); squares that
// would leave the board vanish.
inline bitboard forward(bitboard b, Color c) { return c == WHITE ? b << 8 : b >> 8; }
inline bitboard backward(bitboard b, Color c) { return c == WHITE ? b >> 8 : b << 8; }

// What the value of every pawn of a colour reads besides its own square.
struct Pawn_Facts {
  bitboard own_pawns, enemy_pawns, enemy_attacks;
  Pawn_Facts(const Board& board, Color c)
      : own_pawns(board.pawns() & board.color_to_board(c)),
        enemy_pawns(board.pawns() & board.color_to_board(invert(c))),
        enemy_attacks(board.get_pawn_attacks(invert(c))) {}
};

// Adds sign times the value of the colour's pawn on s to sum, counted as blocked or not.
template <class Sum>
[[gnu::always_inline]] inline void add_pawn_value(Color c, const Pawn_Facts& f,
                                                  const Term_Weights& t, int s, bool blocked,
                                                  int sign, Sum& sum) {
  const int file = file_of(Coord(s));
  const int relative_rank = c == WHITE ? rank_of(Coord(s)) : 7 - rank_of(Coord(s));
  const bitboard bit = bitboard(1) << s;
  const bitboard stop = forward(bit, c);
  const bitboard sides = beside(bit);

  const bool passed =
      (squares_ahead[c][s] & ((FILE_A << file) | adjacent_files[s]) & f.enemy_pawns) == 0;
  const bool phalanx = (sides & f.own_pawns) != 0;
  const bool defended = (backward(sides, c) & f.own_pawns) != 0;
  const bool ahead = (forward(sides, c) & f.own_pawns) != 0;
  const bool stop_attacked = (stop & f.enemy_attacks) != 0;
  const bool isolated = (adjacent_files[s] & f.own_pawns) == 0;
  const bool doubled = (f.own_pawns & (FILE_A << file) & ~bit) != 0;

  bool connected;
  bool backward_pawn = false;
  if (phalanx)
    connected = true;
  else if (blocked)
    connected = defended;
  else if (ahead && stop_attacked) {
    connected = false;
    backward_pawn = true;
  } else if (ahead)
    connected = true;
  else
    connected = defended;

  if (passed)
    sum.add(connected ? t.passed_connected[relative_rank] : t.passed[relative_rank], sign);
  else if (connected)
    sum.add(t.connected[relative_rank], sign);
  if (backward_pawn || isolated || doubled) sum.add(t.pawn_weakness, sign);
}

// Adds sign times the values of the colour's pawns to sum, each pawn counting as blocked
// when its stop square is in `blockers`: add_pawn_value's facts and rules of a pawn's value
// worked out for all the colour's pawns at once as sets, then each pawn's bonus read by its
// rank.
template <class Sum>
void pawn_values(const Board& board, const Term_Weights& t, Color c, bitboard blockers, int sign,
                 Sum& sum) {
  const bitboard own = board.pawns() & board.color_to_board(c);
  const bitboard enemy_pawns = board.pawns() & board.color_to_board(invert(c));
  const bitboard enemy_attacks = board.get_pawn_attacks(invert(c));
  // A pawn below (as c moves) an enemy pawn on its own or a neighbouring file is not passed.
  const bitboard enemy_files = enemy_pawns | beside(enemy_pawns);
  const bitboard not_passed = c == WHITE ? fill_down(enemy_files >> 8) : fill_up(enemy_files << 8);
  const bitboard passed = own & ~not_passed;
  const bitboard phalanx = own & beside(own);
  const bitboard defended = own & beside(forward(own, c));
  const bitboard ahead = own & beside(backward(own, c));
  const bitboard stop_attacked = own & backward(enemy_attacks, c);
  const bitboard isolated = own & ~beside(fill_up(own) | fill_down(own));
  const bitboard doubled = own & (fill_up(own << 8) | fill_down(own >> 8));
  const bitboard blocked = own & backward(blockers, c);

  const bitboard unblocked = own & ~phalanx & ~blocked;
  const bitboard backward_pawns = unblocked & ahead & stop_attacked;
  const bitboard connected = phalanx | (own & ~phalanx & blocked & defended) |
                             (unblocked & ahead & ~stop_attacked) | (unblocked & ~ahead & defended);

  sum.add(t.pawn_weakness, sign * std::popcount(backward_pawns | isolated | doubled));
  for (bitboard set = passed | connected; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    const int relative_rank = c == WHITE ? s >> 3 : 7 - (s >> 3);
    const bool is_connected = (connected >> s) & 1;
    sum.add((passed >> s) & 1
                ? (is_connected ? t.passed_connected[relative_rank] : t.passed[relative_rank])
                : t.connected[relative_rank],
            sign);
  }
}

// The colour's pawns whose value a piece (not a pawn) on the stop square changes. Being
// blocked decides only between the later cases of the connected and backward rule, and
// changes the outcome only for a pawn with no own pawn beside it and one diagonally ahead
// of it; any other pawn is valued alike blocked or not.
bitboard changed_by_piece_blockers(const Board& board, Color c) {
  const bitboard own_pawns = board.pawns() & board.color_to_board(c);
  const bitboard stopped = own_pawns & backward(board.occupied & ~board.pawns(), c);
  return stopped & ~beside(own_pawns) & beside(backward(own_pawns, c));
}

// What the pieces standing on the colour's stop squares change in its term: the values of
// those pawns blocked, less their values unblocked (as they are with only pawns counted).
[[gnu::always_inline]] inline void add_piece_blocker_correction(const Board& board,
                                                                const Term_Weights& t, Color c,
                                                                int sign, Pair_Sum& sum) {
  const bitboard changed = changed_by_piece_blockers(board, c);
  if (!changed) return;
  // Every one of them is blocked by a piece, and not by a pawn.
  const Pawn_Facts f(board, c);
  for (bitboard set = changed; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    add_pawn_value(c, f, t, s, true, sign, sum);
    add_pawn_value(c, f, t, s, false, -sign, sum);
  }
}

// The table holds the part that the pawns alone decide (every pawn valued with only pawns
// able to block it), since the entry is keyed by the pawns; pieces on stop squares are
// accounted for here on every probe.
[[gnu::always_inline]] inline Pair pawn_term_with(const Board& board, Pawn_Table& table,
                                                  const Term_Weights& t) {
  Pair_Sum sum;
  add_piece_blocker_correction(board, t, WHITE, 1, sum);
  add_piece_blocker_correction(board, t, BLACK, -1, sum);
  const hash_t key = board.pawn_hash;
  Pawn_Entry& entry = table.entries[pawn_slot(key)];
  if (entry.key == key) {
    table.hits++;
    sum.add(S(entry.middle_game, entry.score), 1);
    return sum.total;
  }
  table.misses++;
  Pair_Sum pawns_only;
  pawn_values(board, t, WHITE, board.pawns(), 1, pawns_only);
  pawn_values(board, t, BLACK, board.pawns(), -1, pawns_only);
  table.writes++;
  if (entry.key != 0) table.collisions++;  // differs from key, or it would have been a hit
  entry.key = key;
  entry.score = Score(eg_of(pawns_only.total));
  entry.middle_game = Score(mg_of(pawns_only.total));
  sum.add(pawns_only.total, 1);
  return sum.total;
}

}  // namespace

Score Eval::pawn_structure(Color c) const {
  Pair_Sum sum;
  pawn_values(board, terms(), c, board.occupied, 1, sum);
  return Score(value(sum.total));
}

Score Eval::pawn_score() const { return Score(value(pawn_term(board, pawns, terms()))); }

Pair pawn_term(const Board& board, Pawn_Table& table, const Term_Weights& t) {
  // The classic weights compiled in, for the default engine; any other set read as given.
  return &t == &CLASSIC_EVAL_WEIGHTS.terms
             ? pawn_term_with(board, table, CLASSIC_EVAL_WEIGHTS.terms)
             : pawn_term_with(board, table, t);
}

// The trace counts every pawn as it stands, pieces on stop squares included: the same sum as
// the table's entry with the pieces' correction.
void trace_pawn_term(const Board& board, const Term_Weights& t, Eval_Trace& trace) {
  pawn_values(board, t, WHITE, board.occupied, 1, trace);
  pawn_values(board, t, BLACK, board.occupied, -1, trace);
}
