// One slot of the transposition table, the record it holds and the bound kinds it records.
// The table is shared by every search thread without locks: a slot is two 64-bit words,
// each read and written as one relaxed atomic access.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

#include "board/move.h"
#include "eval/eval.h"

enum Bound : uint8 { BOUND_NONE = 0, BOUND_LOWER = 1, BOUND_UPPER = 2, BOUND_EXACT = 3 };

// The contents of a slot, as read from it or about to be stored.
struct TT_Entry {
  hash_t key;         // full hash of the position; 0 in a slot never written
  Move best_move;     // NULL_MOVE when the search had none
  Score score;        // mate scores counted from the node, not from the root
  std::int8_t depth;  // low 8 bits of the remaining depth
  uint8 bound;
  // The low 6 bits of the number of the search that stored it: what the table's fill
  // (hashfull) counts. No search decision reads it.
  uint8 generation = 0;
};

constexpr uint8 TT_GENERATIONS = 64;

// The data word holds the move (bits 0-31), the score (32-47), the depth (48-55), the bound
// (56-57) and the generation (58-63); the other word holds the key XORed with the data word.
// Another thread may store into the slot between the reads of the two words: the words of two
// different stores then decode to a key that belongs to neither position, so the mixed entry fails
// the key check like any slot of another position. A zero-filled slot decodes to key 0
// with BOUND_NONE.
struct TT_Slot {
  std::uint64_t check = 0;
  std::uint64_t data = 0;

  static std::uint64_t pack(const TT_Entry& e) {
    return std::uint64_t(e.best_move.word()) | std::uint64_t(std::uint16_t(e.score)) << 32 |
           std::uint64_t(std::uint8_t(e.depth)) << 48 | std::uint64_t(e.bound & 3) << 56 |
           std::uint64_t(e.generation % TT_GENERATIONS) << 58;
  }

  TT_Entry load() const {
    // A load changes nothing; atomic_ref just takes no const object.
    const std::uint64_t d = word(data).load(std::memory_order_relaxed);
    const std::uint64_t c = word(check).load(std::memory_order_relaxed);
    return TT_Entry{c ^ d,
                    std::bit_cast<Move>(std::uint32_t(d)),
                    Score(std::uint16_t(d >> 32)),
                    std::int8_t(std::uint8_t(d >> 48)),
                    uint8((d >> 56) & 3),
                    uint8(d >> 58)};
  }

  void store(const TT_Entry& e) {
    const std::uint64_t d = pack(e);
    word(check).store(e.key ^ d, std::memory_order_relaxed);
    word(data).store(d, std::memory_order_relaxed);
  }

 private:
  static std::atomic_ref<std::uint64_t> word(const std::uint64_t& w) {
    return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(w));
  }
};
static_assert(sizeof(TT_Slot) == 16, "a table slot is 16 bytes");
