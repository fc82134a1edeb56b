// Eval_Trace: how often each weight of a Term_Weights record counts in one position's
// tapered evaluation (White's counts less Black's), taken through the evaluation's own
// term code (Eval::trace). With the phase it is the evaluation as a linear function of the
// weights, which the tuner (tools/tuner.h) fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "eval/weights.h"

// Term_Weights read as an array of Pairs: a weight's index is its place in the record.
constexpr int TERM_WEIGHT_COUNT = int(sizeof(Term_Weights) / sizeof(Pair));
static_assert(sizeof(Term_Weights) == TERM_WEIGHT_COUNT * sizeof(Pair));
static_assert(std::is_standard_layout_v<Term_Weights>);

struct Eval_Trace {
  // The record whose members the evaluation hands to add: their addresses give the indices.
  const Term_Weights* weights;
  std::int16_t counts[TERM_WEIGHT_COUNT] = {};

  explicit Eval_Trace(const Term_Weights& w) : weights(&w) {}
  void add(const Pair& weight, int count) { counts[index_of(weight)] += std::int16_t(count); }
  int index_of(const Pair& weight) const {
    return int(
        (reinterpret_cast<std::uintptr_t>(&weight) - reinterpret_cast<std::uintptr_t>(weights)) /
        sizeof(Pair));
  }
};

// The pairs of a record by index, as the trace numbers them.
inline Pair& weight_at(Term_Weights& w, int index) { return reinterpret_cast<Pair*>(&w)[index]; }
inline Pair weight_at(const Term_Weights& w, int index) {
  return reinterpret_cast<const Pair*>(&w)[index];
}

// The members of Term_Weights by name, where each begins in the array of pairs and how many
// pairs it holds (row: the length of its innermost array, 1 for a single pair).
struct Weight_Field {
  const char* name;
  int index, count, row;
};

// clang-format off
#define KV_WEIGHT_FIELD(member, row)                                                          \
  Weight_Field{#member, int(offsetof(Term_Weights, member) / sizeof(Pair)),                   \
               int(sizeof(Term_Weights::member) / sizeof(Pair)), row}
// clang-format on
inline constexpr Weight_Field TERM_WEIGHT_FIELDS[] = {
    KV_WEIGHT_FIELD(piece_square, 64),
    KV_WEIGHT_FIELD(rook_mobility, 1),
    KV_WEIGHT_FIELD(knight_mobility, 1),
    KV_WEIGHT_FIELD(bishop_mobility, 1),
    KV_WEIGHT_FIELD(queen_mobility, 1),
    KV_WEIGHT_FIELD(shelter_second_rank, 1),
    KV_WEIGHT_FIELD(shelter_third_rank, 1),
    KV_WEIGHT_FIELD(castled_bonus, 1),
    KV_WEIGHT_FIELD(outpost, 1),
    KV_WEIGHT_FIELD(passed_connected, 8),
    KV_WEIGHT_FIELD(passed, 8),
    KV_WEIGHT_FIELD(connected, 8),
    KV_WEIGHT_FIELD(pawn_weakness, 1),
    KV_WEIGHT_FIELD(tempo, 1),
    KV_WEIGHT_FIELD(bishop_pair, 1),
    KV_WEIGHT_FIELD(rook_open_file, 1),
    KV_WEIGHT_FIELD(rook_half_open_file, 1),
    KV_WEIGHT_FIELD(passed_enemy_king, 8),
    KV_WEIGHT_FIELD(passed_own_king, 8),
    KV_WEIGHT_FIELD(passed_blocked, 8),
    KV_WEIGHT_FIELD(king_zone_attacks, 4),
    KV_WEIGHT_FIELD(king_attackers, 8),
    KV_WEIGHT_FIELD(pawn_threat, 5),
    KV_WEIGHT_FIELD(minor_threat, 5),
    KV_WEIGHT_FIELD(hanging, 5),
    KV_WEIGHT_FIELD(safe_checks, 4),
    KV_WEIGHT_FIELD(unsafe_mobility, 4),
    KV_WEIGHT_FIELD(bishop_own_pawns, 1),
    KV_WEIGHT_FIELD(king_open_files, 1),
};
#undef KV_WEIGHT_FIELD
