// The pawn hash table: the pawn-structure term of the evaluation as the pawns alone decide
// it, cached by the board's pawn_hash (pawns of both colours and the side to move), with its
// counters. The table is a zero-filled global that lives for the whole run and is never
// cleared; the counters are never reset. Eval::pawn_score (eval/pawns.cpp) uses it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eval/eval.h"

struct Pawn_Entry {
  hash_t key;  // pawn_hash of the position evaluated; 0 marks a slot never written
  // White's pawn structure minus Black's with only pawns counted as blocking (a piece on a
  // stop square is not part of the key): the low 16 bits of the second word
  Score score;
};
static_assert(sizeof(Pawn_Entry) == 16);
static_assert(offsetof(Pawn_Entry, score) == 8);

constexpr std::size_t PAWN_TABLE_SIZE = 0x100000;  // 1,048,576 entries, 16 MiB

extern Pawn_Entry pawn_table[PAWN_TABLE_SIZE];

extern std::uint64_t ph_hits;        // probes that found the key
extern std::uint64_t ph_misses;      // probes that did not
extern std::uint64_t ph_writes;      // stores
extern std::uint64_t ph_collisions;  // stores over a different non-zero key

// Bonuses by relative rank (rank index for White, 7 minus rank index for Black).
extern const int passed_connected_bonus[8];
extern const int passed_bonus[8];
extern const int connected_bonus[8];

// Taken once from a pawn that is backward, isolated or doubled, however many hold.
constexpr int PAWN_WEAKNESS_PENALTY = 20;

inline std::size_t pawn_slot(hash_t pawn_hash) { return std::size_t(pawn_hash % PAWN_TABLE_SIZE); }
