// Move: one packed 32-bit word. Move_Vector: a fixed list of MAX_MOVES move slots, used for
// generated move lists and principal variations; neither ever allocates.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <iosfwd>

#include "board/common.h"

struct Board;

// Fields from the least significant bit: from 0-5, to 6-11, color 12-13, kind 14-17,
// capture 18-21, promote 22-25, en_passant 26; the five high bits stay zero.
struct Move {
  unsigned from : 6;
  unsigned to : 6;
  Color color : 2;
  Kind kind : 4;
  Kind capture : 4;
  Kind promote : 4;
  unsigned en_passant : 1;
  unsigned unused : 5;

  Move() = default;
  constexpr Move(Coord f, Coord t, Color c, Kind k, Kind cap = NULL_KIND, Kind promo = NULL_KIND,
                 bool ep = false)
      : from(f),
        to(t),
        color(c),
        kind(k),
        capture(cap),
        promote(promo),
        en_passant(ep),
        unused(0) {}

  std::uint32_t word() const { return std::bit_cast<std::uint32_t>(*this); }
  bool is_capture() const { return capture != NULL_KIND; }

  // Equality looks at from, to and promote only.
  static constexpr std::uint32_t IDENTITY_MASK = 0x03C00FFFu;
  bool operator==(const Move& o) const { return ((word() ^ o.word()) & IDENTITY_MASK) == 0; }
  bool operator!=(const Move& o) const { return !(*this == o); }
};
static_assert(sizeof(Move) == 4, "Move must be one 32-bit word");

// Internal linkage: each translation unit has its own copy of the constant.
constexpr Move NULL_MOVE(0, 0, NULL_COLOR, NULL_KIND, NULL_KIND, NULL_KIND, false);

// The slots of a move list: more than any position has moves.
constexpr int MAX_MOVES = 256;

struct Move_Vector {
  Move moves[MAX_MOVES];
  uint8 count;

  Move_Vector() : count(0) {}
  explicit Move_Vector(const Move& m) : count(1) { moves[0] = m; }
  Move_Vector(const Move& m, const Move_Vector& v) : count(uint8(v.count + 1)) {
    moves[0] = m;
    std::memcpy(moves + 1, v.moves, v.count * sizeof(Move));
  }
  Move_Vector(const Move_Vector& v, const Move& m) : count(uint8(v.count + 1)) {
    std::memcpy(moves, v.moves, v.count * sizeof(Move));
    moves[v.count] = m;
  }
  Move_Vector(const Move_Vector& a, const Move_Vector& b) : count(uint8(a.count + b.count)) {
    std::memcpy(moves, a.moves, a.count * sizeof(Move));
    // The count wraps in 8 bits like every count; the copy never leaves the slots.
    int room = MAX_MOVES - a.count;
    std::memcpy(moves + a.count, b.moves, (b.count < room ? b.count : room) * sizeof(Move));
  }
  // Every pseudo-legal move of the side to move, in generation order.
  explicit Move_Vector(const Board& b);

  Move_Vector(const Move_Vector& v) : count(v.count) {
    std::memcpy(moves, v.moves, v.count * sizeof(Move));
  }
  Move_Vector& operator=(const Move_Vector& v) {
    if (this != &v) {
      count = v.count;
      std::memcpy(moves, v.moves, v.count * sizeof(Move));
    }
    return *this;
  }

  Move& operator[](uint8 i) {
    KV_ASSERT(i < count);
    return moves[i];
  }
  Move operator[](uint8 i) const {
    KV_ASSERT(i < count);
    return moves[i];
  }
  void push(const Move& m) { moves[count++] = m; }
};

std::ostream& operator<<(std::ostream& os, const Move& m);
std::ostream& operator<<(std::ostream& os, const Move_Vector& v);
