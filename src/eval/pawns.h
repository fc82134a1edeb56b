// The pawn hash table: the pawn-structure term of the evaluation as the pawns alone decide
// it, cached by the board's pawn_hash (pawns of both colours and the side to move), with its
// counters. The main table is a zero-filled global that lives for the whole run, emptied only
// when a search evaluates with other weights than those it was filled with (another rule
// set), its counters (ph_*) never reset; each helper search thread probes a table of its
// own (Pawn_Table), since the entries are written without any synchronisation.
// Eval::pawn_score (eval/pawns.cpp) uses the table its Eval was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "eval/eval.h"
#include "eval/weights.h"

struct Pawn_Entry {
  hash_t key;  // pawn_hash of the position evaluated; 0 marks a slot never written
  // White's pawn structure minus Black's with only pawns counted as blocking (a piece on a
  // stop square is not part of the key), a pair: its endgame half (the classic form's value)
  // in the low 16 bits of the second word, its middle-game half after it
  Score score;
  Score middle_game;
};
static_assert(sizeof(Pawn_Entry) == 16);
// No initialisers in the entry: the main table then starts as untouched zero pages, which the
// search engine can still ask to be mapped as huge pages. A constructor would write every
// page before main and leave the table on small pages (a translation miss on most probes).
static_assert(std::is_trivially_default_constructible_v<Pawn_Entry>);
static_assert(offsetof(Pawn_Entry, score) == 8);

constexpr std::size_t PAWN_TABLE_SIZE = 0x100000;  // 1,048,576 entries, 16 MiB

// A table of PAWN_TABLE_SIZE entries and its counters.
struct Pawn_Table {
  Pawn_Entry* entries;
  std::uint64_t hits = 0;        // probes that found the key
  std::uint64_t misses = 0;      // probes that did not
  std::uint64_t writes = 0;      // stores
  std::uint64_t collisions = 0;  // stores over a different non-zero key
};

extern Pawn_Entry pawn_table[PAWN_TABLE_SIZE];
// The table over pawn_table: the default of every Eval, the search's main thread's table.
extern Pawn_Table main_pawn_table;

// The main table's counters.
extern std::uint64_t& ph_hits;
extern std::uint64_t& ph_misses;
extern std::uint64_t& ph_writes;
extern std::uint64_t& ph_collisions;

// The bonuses by relative rank and the weakness penalty are weights of the rule set
// (Term_Weights in eval/weights.h).

// The pawn term, White's less Black's, through the table (the pieces on stop squares
// accounted for on every probe).
Pair pawn_term(const Board& b, Pawn_Table& table, const Term_Weights& weights);
// The same computed, each weight's count recorded in trace (eval/trace.h).
void trace_pawn_term(const Board& b, const Term_Weights& weights, Eval_Trace& trace);

// Empties the table (its counters stay): its scores belong to the weights it was filled with.
void clear_pawn_table(Pawn_Table& table);

inline std::size_t pawn_slot(hash_t pawn_hash) { return std::size_t(pawn_hash % PAWN_TABLE_SIZE); }
