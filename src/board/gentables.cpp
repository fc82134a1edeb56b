// Builds the lookup tables and draws the Zobrist keys, once at start-up.
#include "board/gentables.h"

#include "board/sliders.h"
#include "eval/psq.h"

#include <boost/random/mersenne_twister.hpp>
#include <cstdlib>

// Fills the attack, mask and key arrays other code reads through the header, by walking the board
// with plain loops, so that a query is one indexed read. init_tables runs the steps in dependency
// order: the rotation maps come first, the diagonal geometry is spread over the squares through
// them, and the sliding tables read that geometry. The empty-board rays are then taken from the
// sliding tables, and the Zobrist keys are drawn before the castling and piece-square tables that
// copy them. Everything is shared global state that a second run overwrites with equal contents.
bitboard masks_0[64];
bitboard masks_45[64];
bitboard masks_90[64];
bitboard masks_135[64];

int* rot_45 = nullptr;
int* rot_135 = nullptr;

byte diag_shifts_45[64];
byte diag_bitpos_45[64];
byte diag_widths_45[64];
byte diag_shifts_135[64];
byte diag_bitpos_135[64];
byte diag_widths_135[64];

bitboard knight_attacks[64];
bitboard king_attacks[64];
bitboard pawn_attacks[2][64];

bitboard rank_attacks[64][64];
bitboard file_attacks[64][64];
bitboard diag_attacks_45[64][64];
bitboard diag_attacks_135[64][64];

bitboard rook_rays[64];
bitboard bishop_rays[64];

bitboard squares_ahead[2][64];
bitboard adjacent_files[64];

Piece_Square piece_squares[2][6][64];
hash_t castling_set_keys[16];

hash_t zobrist_side_key;
hash_t zobrist_piece_keys[2 * 6 * 64];
hash_t zobrist_en_passant_keys[64];
hash_t zobrist_castling_keys[4];

namespace {

int rot_45_storage[64];
int rot_135_storage[64];

// Start bit of each of the 15 lines of a diagonal layout; line d has 8 - |d - 7| squares.
constexpr int LINE_START[15] = {0, 1, 3, 6, 10, 15, 21, 28, 36, 43, 49, 54, 58, 61, 63};
constexpr int line_length(int d) { return 8 - std::abs(d - 7); }

int rotated_index_90(int sq) { return file_of(Coord(sq)) * 8 + (7 - rank_of(Coord(sq))); }

// Line d begins at file d - 7 once d passes 7, so that much is taken off the file. Example: h3 has
// file 7 and rank 2, so d = 9 and the index is 43 + 7 - 2 = 48, the last of that line's six
// squares.
int rotated_index_45(int sq) {
  const int file = file_of(Coord(sq)), rank = rank_of(Coord(sq));
  const int d = file + rank;
  return LINE_START[d] + file - (d > 7 ? d - 7 : 0);
}

// Positions count down from the line's top rank, the smaller of 7 and 14 - e. Example: c1 gives e
// = 9, top rank 5 (h6), index 43 + 5 - 0 = 48.
int rotated_index_135(int sq) {
  const int file = file_of(Coord(sq)), rank = rank_of(Coord(sq));
  const int e = file - rank + 7;
  return LINE_START[e] + (14 - e < 7 ? 14 - e : 7) - rank;
}

// The line geometry by rotated index, the same for both diagonal layouts.
struct Line_Geometry {
  byte start[64], position[64], width[64];
  Line_Geometry() {
    int k = 0;
    for (int d = 0; d < 15; d++)
      for (int p = 0; p < line_length(d); p++, k++) {
        start[k] = byte(LINE_START[d]);
        position[k] = byte(p);
        width[k] = byte(line_length(d));
      }
  }
};

// rot turns a rotated index into a square, so data listed by index ends up listed by square. It
// must be a permutation of 0 to 63, or some squares would keep their old entry.
byte* fill_by_rotation(byte* table, const int* rot, const byte* by_index) {
  for (int k = 0; k < 64; k++) table[rot[k]] = by_index[k];
  return table;
}

const Line_Geometry& geometry() {
  static const Line_Geometry g;
  return g;
}

// Takes exactly eight {file, rank} steps. File and rank are tested separately because a step off
// the h-file would otherwise land on the a-file of another rank.
bitboard offset_set(int sq, const int (*offsets)[2]) {
  bitboard set = 0;
  const int file = file_of(Coord(sq)), rank = rank_of(Coord(sq));
  for (int i = 0; i < 8; i++) {
    const int f = file + offsets[i][0], r = rank + offsets[i][1];
    if (f >= 0 && f < 8 && r >= 0 && r < 8) set |= bitboard(1) << (r * 8 + f);
  }
  return set;
}

void build_sliding_tables() {
  for (int sq = 0; sq < 64; sq++) {
    const int file = file_of(Coord(sq)), rank = rank_of(Coord(sq));
    // b is the line's byte with both end bits clear: entry b >> 1.
    for (int b = 0; b < 256; b += 2) {
      // With bits 0 and 7 clear, b >> 1 runs over exactly 0 to 63; b = 0x80 would give 64, past
      // the end of the row.
      if (b & 0x80) continue;
      bitboard set = 0;
      // Example: from d1 with b = 0x22 (b and f occupied) the walks stop at b1 and f1, so entry 17
      // holds b1, c1, e1 and f1. The bit of the square itself is never tested, so both its values
      // give the same set.
      for (int f = file - 1; f >= 0; f--) {
        set |= bitboard(1) << (rank * 8 + f);
        if (b & (1 << f)) break;
      }
      for (int f = file + 1; f < 8; f++) {
        set |= bitboard(1) << (rank * 8 + f);
        if (b & (1 << f)) break;
      }
      rank_attacks[sq][b >> 1] = set;

      // Bit i of a file byte is rank 7 - i.
      set = 0;
      for (int r = rank + 1; r < 8; r++) {
        set |= bitboard(1) << (r * 8 + file);
        if (b & (1 << (7 - r))) break;
      }
      for (int r = rank - 1; r >= 0; r--) {
        set |= bitboard(1) << (r * 8 + file);
        if (b & (1 << (7 - r))) break;
      }
      file_attacks[sq][b >> 1] = set;

      // Positions above n step -7 (45) or -9 (135) in square index, below n the opposite.
      const auto diagonal = [&](const byte* bitpos, const byte* widths, int step) {
        bitboard d = 0;
        const int n = bitpos[sq], w = widths[sq];
        // Example on the line a3-b2-c1: from b2 (square 9, n = 1, w = 3) with step 7, p = 2 gives
        // square 2 (c1) and, in the loop below, p = 0 gives square 16 (a3).
        for (int p = n + 1; p < w; p++) {
          d |= bitboard(1) << (sq - step * (p - n));
          if (b & (1 << p)) break;
        }
        for (int p = n - 1; p >= 0; p--) {
          d |= bitboard(1) << (sq + step * (n - p));
          if (b & (1 << p)) break;
        }
        return d;
      };
      diag_attacks_45[sq][b >> 1] = diagonal(diag_bitpos_45, diag_widths_45, 7);
      diag_attacks_135[sq][b >> 1] = diagonal(diag_bitpos_135, diag_widths_135, 9);
    }
  }
}

// One 64-bit key from two 32-bit outputs: low half first, then high half.
hash_t draw_key(boost::random::mt19937& generator) {
  // Two statements fix which output is the low half; inside one expression the order of the two
  // calls would be unspecified.
  const hash_t low = generator();
  const hash_t high = generator();
  return low | (high << 32);
}

// The draw order decides every key: adding, removing or moving a draw changes all keys drawn after
// it.
void draw_zobrist_keys() {
  boost::random::mt19937 generator;  // default seed 5489, the same keys in every run
  zobrist_side_key = draw_key(generator);
  for (hash_t& key : zobrist_piece_keys) key = draw_key(generator);
  // XORing entry 0 leaves a hash unchanged. No number is drawn for it, and a1 can never be an en
  // passant square.
  zobrist_en_passant_keys[0] = 0;
  for (int i = 1; i < 64; i++) zobrist_en_passant_keys[i] = draw_key(generator);
  for (hash_t& key : zobrist_castling_keys) key = draw_key(generator);
}

}  // namespace

// Reads through rot_45, so that pointer must be set first; the 135 versions need rot_135 likewise.
byte* init_diag_shifts_45() {
  KV_ASSERT(rot_45 != 0);
  return fill_by_rotation(diag_shifts_45, rot_45, geometry().start);
}
byte* init_diag_bitpos_45() {
  KV_ASSERT(rot_45 != 0);
  return fill_by_rotation(diag_bitpos_45, rot_45, geometry().position);
}
byte* init_diag_widths_45() {
  KV_ASSERT(rot_45 != 0);
  return fill_by_rotation(diag_widths_45, rot_45, geometry().width);
}
byte* init_diag_shifts_135() {
  KV_ASSERT(rot_135 != 0);
  return fill_by_rotation(diag_shifts_135, rot_135, geometry().start);
}
byte* init_diag_bitpos_135() {
  KV_ASSERT(rot_135 != 0);
  return fill_by_rotation(diag_bitpos_135, rot_135, geometry().position);
}
byte* init_diag_widths_135() {
  KV_ASSERT(rot_135 != 0);
  return fill_by_rotation(diag_widths_135, rot_135, geometry().width);
}

// The tables are also built while the program loads, so that a Board made during static
// initialisation elsewhere, or a test without program entry, still finds them; building them
// again (program entry calls init_tables) gives the same contents.
[[maybe_unused]] const bool tables_built_at_load = (init_tables(), true);

void init_tables() {
  for (int sq = 0; sq < 64; sq++) masks_0[sq] = bitboard(1) << sq;
  for (int sq = 0; sq < 64; sq++) {
    masks_45[sq] = bitboard(1) << rotated_index_45(sq);
    masks_90[sq] = bitboard(1) << rotated_index_90(sq);
    masks_135[sq] = bitboard(1) << rotated_index_135(sq);
  }
  // Inverts the index functions: h3 is square 23 with 45-degree index 48, so rot_45_storage[48] =
  // 23.
  for (int sq = 0; sq < 64; sq++) {
    rot_45_storage[rotated_index_45(sq)] = sq;
    rot_135_storage[rotated_index_135(sq)] = sq;
  }
  rot_45 = rot_45_storage;
  rot_135 = rot_135_storage;

  init_diag_shifts_45();
  init_diag_bitpos_45();
  init_diag_widths_45();
  init_diag_shifts_135();
  init_diag_bitpos_135();
  init_diag_widths_135();

  static constexpr int KNIGHT_OFFSETS[8][2] = {{2, 1},   {1, 2},   {-1, 2}, {-2, 1},
                                               {-2, -1}, {-1, -2}, {1, -2}, {2, -1}};
  static constexpr int KING_OFFSETS[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                             {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (int sq = 0; sq < 64; sq++) {
    knight_attacks[sq] = offset_set(sq, KNIGHT_OFFSETS);
    king_attacks[sq] = offset_set(sq, KING_OFFSETS);
    const bitboard bit = bitboard(1) << sq;
    // The masks drop the edge file before the shift; without them a white pawn on a4 (24) would
    // attack h4 (31). On the last rank the bits shift out and the set is empty.
    pawn_attacks[WHITE][sq] = ((bit & NOT_FILE_A) << 7) | ((bit & NOT_FILE_H) << 9);
    pawn_attacks[BLACK][sq] = ((bit & NOT_FILE_A) >> 9) | ((bit & NOT_FILE_H) >> 7);
  }

  build_sliding_tables();
  init_sliders();
  for (int sq = 0; sq < 64; sq++) {
    // Entry 0 means no inner square is occupied, so each walk ran to the edge.
    rook_rays[sq] = rank_attacks[sq][0] | file_attacks[sq][0];
    bishop_rays[sq] = diag_attacks_45[sq][0] | diag_attacks_135[sq][0];
  }
  draw_zobrist_keys();

  // Rights 0 to 3 are bits 2, 3, 6, 7 of the castling byte: packed, bits 0 to 3.
  for (unsigned set = 0; set < 16; set++) {
    // The reset matters on a repeated call: XORing the same keys into the old contents would
    // cancel them to zero. Example: set 5 is key 0 XOR key 2.
    castling_set_keys[set] = 0;
    for (int right = 0; right < 4; right++)
      if (set & (1u << right)) castling_set_keys[set] ^= zobrist_castling_keys[right];
  }
  for (int sq = 0; sq < 64; sq++) {
    for (Color c : {WHITE, BLACK})
      for (int k = PAWN; k <= KING; k++) {
        // The score tables have no colour index, so the colour enters through e alone; the stored
        // value has no sign for the colour either.
        const int e = relative_entry(c, Coord(sq));
        piece_squares[c][k][sq] = {zobrist_piece_keys[zobrist_piece_index(c, Kind(k), Coord(sq))],
                                   opening_table[k][e], endgame_table[k][e], value(Kind(k))};
      }
  }

  for (int sq = 0; sq < 64; sq++) {
    const int rank = rank_of(Coord(sq)), file = file_of(Coord(sq));
    // The edge ranks are split off because a shift by 64 is undefined. Example: on rank index 3
    // White's shift is 32, leaving indices 4 to 7, and Black's is 40, leaving 0 to 2.
    squares_ahead[WHITE][sq] = rank == 7 ? 0 : ~bitboard(0) << ((rank + 1) * 8);
    squares_ahead[BLACK][sq] = rank == 0 ? 0 : ~bitboard(0) >> ((8 - rank) * 8);
    const bitboard file_a = 0x0101010101010101ULL;
    // The tests keep the a-file from shifting by -1 and the h-file from shifting by 8, which would
    // mark a2 to a8.
    adjacent_files[sq] =
        (file > 0 ? file_a << (file - 1) : 0) | (file < 7 ? file_a << (file + 1) : 0);
  }
}
