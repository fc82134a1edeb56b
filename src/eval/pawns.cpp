// The pawn-structure term and its hash table. Each pawn is valued by whether it is passed
// and connected and by its relative rank, less one weakness penalty if it is backward,
// isolated or doubled. The table caches the part decided by the pawns alone; pieces
// standing on stop squares are added on every probe. Only bitboard operations on the board
// and the precomputed masks.
#include "eval/pawns.h"

#include <bit>

#include "board/board.h"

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

const int passed_connected_bonus[8] = {0, 10, 30, 60, 100, 150, 250, 0};
const int passed_bonus[8] = {0, 10, 20, 50, 75, 125, 150, 0};
const int connected_bonus[8] = {0, 0, 10, 20, 35, 50, 100, 0};

namespace {

constexpr bitboard FILE_A = 0x0101010101010101ULL;

// One rank toward the enemy (forward) or toward the own side (backward); squares that
// would leave the board vanish.
inline bitboard forward(bitboard b, Color c) { return c == WHITE ? b << 8 : b >> 8; }
inline bitboard backward(bitboard b, Color c) { return c == WHITE ? b >> 8 : b << 8; }
// The squares beside b on the same rank.
inline bitboard beside(bitboard b) { return ((b << 1) & NOT_FILE_A) | ((b >> 1) & NOT_FILE_H); }

// What the value of every pawn of a colour reads besides its own square.
struct Pawn_Facts {
  bitboard own_pawns, enemy_pawns, enemy_attacks;
  Pawn_Facts(const Board& board, Color c)
      : own_pawns(board.pawns() & board.color_to_board(c)),
        enemy_pawns(board.pawns() & board.color_to_board(invert(c))),
        enemy_attacks(board.get_pawn_attacks(invert(c))) {}
};

// The value of the colour's pawn on s, counted as blocked or not.
inline int pawn_value(Color c, const Pawn_Facts& f, int s, bool blocked) {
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

  int v = passed ? (connected ? passed_connected_bonus[relative_rank] : passed_bonus[relative_rank])
                 : (connected ? connected_bonus[relative_rank] : 0);
  if (backward_pawn || isolated || doubled) v -= PAWN_WEAKNESS_PENALTY;
  return v;
}

// The squares of b and every square beyond them on their files: toward rank 8 (fill_up) or
// toward rank 1 (fill_down).
inline bitboard fill_up(bitboard b) {
  b |= b << 8;
  b |= b << 16;
  return b | b << 32;
}
inline bitboard fill_down(bitboard b) {
  b |= b >> 8;
  b |= b >> 16;
  return b | b >> 32;
}

// Sum of the values of the colour's pawns, each pawn counting as blocked when its stop
// square is in `blockers`: pawn_value's facts and rules worked out for all the pawns at once
// as sets, then each pawn's bonus read by its rank.
int pawn_values(const Board& board, Color c, bitboard blockers) {
  const Pawn_Facts f(board, c);
  const bitboard own = f.own_pawns;
  // A pawn below (as c moves) an enemy pawn on its own or a neighbouring file is not passed.
  const bitboard enemy_files = f.enemy_pawns | beside(f.enemy_pawns);
  const bitboard not_passed = c == WHITE ? fill_down(enemy_files >> 8) : fill_up(enemy_files << 8);
  const bitboard passed = own & ~not_passed;
  const bitboard phalanx = own & beside(own);
  const bitboard defended = own & beside(forward(own, c));
  const bitboard ahead = own & beside(backward(own, c));
  const bitboard stop_attacked = own & backward(f.enemy_attacks, c);
  const bitboard isolated = own & ~beside(fill_up(own) | fill_down(own));
  const bitboard doubled = own & (fill_up(own << 8) | fill_down(own >> 8));
  const bitboard blocked = own & backward(blockers, c);

  const bitboard unblocked = own & ~phalanx & ~blocked;
  const bitboard backward_pawns = unblocked & ahead & stop_attacked;
  const bitboard connected = phalanx | (own & ~phalanx & blocked & defended) |
                             (unblocked & ahead & ~stop_attacked) | (unblocked & ~ahead & defended);

  int total = -PAWN_WEAKNESS_PENALTY * std::popcount(backward_pawns | isolated | doubled);
  for (bitboard set = passed | connected; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    const int relative_rank = c == WHITE ? s >> 3 : 7 - (s >> 3);
    const bool is_connected = (connected >> s) & 1;
    total += (passed >> s) & 1 ? (is_connected ? passed_connected_bonus[relative_rank]
                                               : passed_bonus[relative_rank])
                               : connected_bonus[relative_rank];
  }
  return total;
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
int piece_blocker_correction(const Board& board, Color c) {
  const bitboard changed = changed_by_piece_blockers(board, c);
  if (!changed) return 0;
  // Every one of them is blocked by a piece, and not by a pawn.
  const Pawn_Facts f(board, c);
  int total = 0;
  for (bitboard set = changed; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    total += pawn_value(c, f, s, true) - pawn_value(c, f, s, false);
  }
  return total;
}

}  // namespace

Score Eval::pawn_structure(Color c) const { return Score(pawn_values(board, c, board.occupied)); }

// The table holds the part that the pawns alone decide (every pawn valued with only pawns
// able to block it), since the entry is keyed by the pawns; pieces on stop squares are
// accounted for here on every probe.
Score Eval::pawn_score() const {
  const int pieces_blocking =
      piece_blocker_correction(board, WHITE) - piece_blocker_correction(board, BLACK);
  const hash_t key = board.pawn_hash;
  Pawn_Entry& entry = pawns.entries[pawn_slot(key)];
  if (entry.key == key) {
    pawns.hits++;
    return Score(entry.score + pieces_blocking);
  }
  pawns.misses++;
  const Score pawns_only =
      Score(pawn_values(board, WHITE, board.pawns()) - pawn_values(board, BLACK, board.pawns()));
  pawns.writes++;
  if (entry.key != 0) pawns.collisions++;  // differs from key, or it would have been a hit
  entry.key = key;
  entry.score = pawns_only;
  return Score(pawns_only + pieces_blocking);
}
