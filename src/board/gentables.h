// The process-wide lookup tables: square masks of the plain and the three rotated layouts,
// the rotation maps and diagonal geometry, knight and king attacks, the four sliding-attack
// tables, two pawn-structure masks, the same square and piece data regrouped for making
// moves, and (through init_tables) the Zobrist keys of board/common.h. All are built by
// init_tables() at start-up and read-only afterwards.
//
// Rotated layouts: 90 degrees puts each file in 8 consecutive bits (index file * 8 +
// 7 - rank); 45 degrees each anti-diagonal (file + rank constant) starting from its
// lowest file; 135 degrees each diagonal (file - rank constant) starting from its highest
// rank. The byte of the line through a square is then one shift away, and the sliding
// tables map (square, inner six bits of the line byte) to the attacked squares, first
// blocker included.
#pragma once

#include "board/common.h"

extern bitboard masks_0[64];
extern bitboard masks_45[64];
extern bitboard masks_90[64];
extern bitboard masks_135[64];

// Square at each rotated index; null until init_tables() has built them.
extern int* rot_45;
extern int* rot_135;

// Per square: start bit of its line in the rotated occupancy, its position within the
// line, and the line's length.
extern byte diag_shifts_45[64];
extern byte diag_bitpos_45[64];
extern byte diag_widths_45[64];
extern byte diag_shifts_135[64];
extern byte diag_bitpos_135[64];
extern byte diag_widths_135[64];

extern bitboard knight_attacks[64];
extern bitboard king_attacks[64];
// [c][s]: the squares a pawn of colour c on s attacks (diagonally ahead).
extern bitboard pawn_attacks[2][64];

// Indexed by the six inner bits of the line's byte: the squares at the ends of a line are
// attacked whether or not they are occupied, so their bits decide nothing (and a line
// shorter than eight squares ignores the bits past its end). 128 KiB for the four tables.
extern bitboard rank_attacks[64][64];
extern bitboard file_attacks[64][64];
extern bitboard diag_attacks_45[64][64];
extern bitboard diag_attacks_135[64][64];

// Rank and file lines, and the two diagonals, through s on the empty board (s excluded):
// a cheap first test of whether a sliding piece can reach s at all.
extern bitboard rook_rays[64];
extern bitboard bishop_rays[64];

// [WHITE][s]: every square on a higher rank than s; [BLACK][s]: every square on a lower rank.
extern bitboard squares_ahead[2][64];
// Every square on the files next to the file of s.
extern bitboard adjacent_files[64];

// What making a move reads, laid out for it: what a piece of colour c and kind k on a square
// adds to the board (its Zobrist key, its opening_table and endgame_table entries and its
// value).
struct Piece_Square {
  hash_t key;
  Score opening, endgame, value;
};
extern Piece_Square piece_squares[2][6][64];  // [colour][kind][square]
// The XOR of zobrist_castling_keys over a set of castling rights, indexed by the right bits
// of the castling byte (bits 2, 3, 6, 7) packed into four bits: castling_set_index.
extern hash_t castling_set_keys[16];
constexpr unsigned castling_set_index(uint8 rights) {
  return ((rights >> 2) & 3) | ((rights >> 4) & 12);
}

// Builds every table above and draws the Zobrist keys. Called once from program entry
// before the first Board is made; calling it again rebuilds the same contents.
void init_tables();

// Each fills its own table from rot_45 / rot_135 and returns it.
byte* init_diag_shifts_45();
byte* init_diag_bitpos_45();
byte* init_diag_widths_45();
byte* init_diag_shifts_135();
byte* init_diag_bitpos_135();
byte* init_diag_widths_135();

// Sliding attacks from s: one shift, one mask, one table read each. The occupancy passed
// is that of both colours in the matching layout (Board::occupied, occupied_90, ...).
inline bitboard rank_attack(Coord s, bitboard occupied) {
  return rank_attacks[s][(occupied >> (rank_of(s) * 8 + 1)) & 63];
}
inline bitboard file_attack(Coord s, bitboard occupied_90) {
  return file_attacks[s][(occupied_90 >> (file_of(s) * 8 + 1)) & 63];
}
inline bitboard diag_attack_45(Coord s, bitboard occupied_45) {
  return diag_attacks_45[s][(occupied_45 >> diag_shifts_45[s] >> 1) & 63];
}
inline bitboard diag_attack_135(Coord s, bitboard occupied_135) {
  return diag_attacks_135[s][(occupied_135 >> diag_shifts_135[s] >> 1) & 63];
}
