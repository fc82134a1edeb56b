// The pawn-structure term and its hash table. Each pawn is valued by whether it is passed
// and connected and by its relative rank, less one weakness penalty if it is backward,
// isolated or doubled. The table caches the part decided by the pawns alone; pieces
// standing on stop squares are added on every probe. Only bitboard operations on the board
// and the precomputed masks.
#include "eval/pawns.h"

#include <bit>
#include <cstring>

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

void clear_pawn_table(Pawn_Table& table) {
  std::memset(static_cast<void*>(table.entries), 0, PAWN_TABLE_SIZE * sizeof(Pawn_Entry));
}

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

// Sum of the values of the colour's pawns on `which`, each pawn counting as blocked when its
// stop square is in `blockers`.
int pawn_values(const Board& board, Color c, bitboard which, bitboard blockers) {
  const bitboard own_pawns = board.pawns() & board.color_to_board(c);
  const bitboard enemy_pawns = board.pawns() & board.color_to_board(invert(c));
  const bitboard enemy_attacks = board.get_pawn_attacks(invert(c));
  int total = 0;
  for (bitboard set = which & own_pawns; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    const int file = file_of(Coord(s));
    const int relative_rank = c == WHITE ? rank_of(Coord(s)) : 7 - rank_of(Coord(s));
    const bitboard bit = bitboard(1) << s;
    const bitboard stop = forward(bit, c);
    const bitboard sides = beside(bit);

    const bool passed =
        (squares_ahead[c][s] & ((FILE_A << file) | adjacent_files[s]) & enemy_pawns) == 0;
    const bool blocked = (stop & blockers) != 0;
    const bool phalanx = (sides & own_pawns) != 0;
    const bool defended = (backward(sides, c) & own_pawns) != 0;
    const bool ahead = (forward(sides, c) & own_pawns) != 0;
    const bool stop_attacked = (stop & enemy_attacks) != 0;
    const bool isolated = (adjacent_files[s] & own_pawns) == 0;
    const bool doubled = board.pawn_file_counts[c][file] >= 2;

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

    int v = passed
                ? (connected ? passed_connected_bonus[relative_rank] : passed_bonus[relative_rank])
                : (connected ? connected_bonus[relative_rank] : 0);
    if (backward_pawn || isolated || doubled) v -= PAWN_WEAKNESS_PENALTY;
    total += v;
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
  return pawn_values(board, c, changed, board.occupied) -
         pawn_values(board, c, changed, board.pawns());
}

}  // namespace

Score Eval::pawn_structure(Color c) const {
  return Score(pawn_values(board, c, ~bitboard(0), board.occupied));
}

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
  const Score pawns_only = Score(pawn_values(board, WHITE, board.pawns(), board.pawns()) -
                                 pawn_values(board, BLACK, board.pawns(), board.pawns()));
  pawns.writes++;
  if (entry.key != 0) pawns.collisions++;  // differs from key, or it would have been a hit
  entry.key = key;
  entry.score = pawns_only;
  return Score(pawns_only + pieces_blocking);
}
