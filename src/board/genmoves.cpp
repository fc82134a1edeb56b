// Pseudo-legal move generation in its fixed order (pawns, rooks, knights, bishops, queens,
// king, castling; squares ascending), the cheapest-capture query, attack sets and the bitboard
// grid.
#include "board/genmoves.h"

#include "board/castling.h"

#include <bit>
#include <cstdint>

namespace {

constexpr bitboard RANK_3 = 0x0000000000FF0000ULL;
constexpr bitboard RANK_6 = 0x0000FF0000000000ULL;

inline Coord pop_lowest(bitboard& set) {
  const Coord sq = Coord(std::countr_zero(set));
  set &= set - 1;
  return sq;
}

constexpr bitboard bit_of(int sq) { return bitboard(1) << sq; }

// Moves are built as their packed word (layout in board/move.h) in one step: the generators
// make millions of them.
constexpr std::uint32_t NO_KIND = 0xF;  // NULL_KIND in a 4-bit field
constexpr std::uint32_t move_base(Coord from, Color c, Kind k, std::uint32_t promote = NO_KIND) {
  return std::uint32_t(from) | std::uint32_t(c & 3) << 12 | std::uint32_t(k) << 14 | promote << 22;
}
// Appends to a list through a local pointer, written back once at the end. A list never takes
// more than 255 moves (its count has 8 bits): a GUARDED writer overwrites the last slot beyond
// that, so that a position text with absurd material cannot write past the list; the others
// serve positions whose moves are known to fit (fits_unguarded).
template <bool GUARDED>
struct Move_Writer {
  Move_Vector& list;
  Move* next;
  Move* const last;
  explicit Move_Writer(Move_Vector& l) : list(l), next(l.moves + l.count), last(l.moves + 254) {}
  ~Move_Writer() { list.count = uint8(next - list.moves); }
  void push(std::uint32_t base, Coord to, std::uint32_t captured) {
    *next = std::bit_cast<Move>(base | std::uint32_t(to) << 6 | captured << 18);
    if constexpr (GUARDED)
      next += next <= last;
    else
      ++next;
  }
};

// Whether every move the side to move's pieces can have fits the list after its `count`
// moves: at most 12 per pawn (three targets, four promotions each), 8 per knight, 13 per
// bishop, 14 per rook, 27 per queen, and 10 for the king with its castlings.
inline bool fits_unguarded(const Board& b, const Move_Vector& list) {
  const uint8* n = b.piece_counts[b.to_move & 1];
  const int most =
      12 * n[PAWN] + 8 * n[KNIGHT] + 13 * n[BISHOP] + 14 * n[ROOK] + 27 * n[QUEEN] + 10 * n[KING];
  return list.count + most <= 255;
}

// The kind of the piece on a square as three bit planes, made once per generation: bit 0 of
// a kind's number is set for ROOK, BISHOP and KING, bit 1 for KNIGHT and BISHOP, bit 2 for
// QUEEN and KING (PAWN is 0). No branches.
struct Kind_Planes {
  bitboard plane[3];
  bitboard empty;
  explicit Kind_Planes(const Board& b)
      : plane{b.rooks() | b.bishops() | b.kings(), b.knights() | b.bishops(),
              b.queens() | b.kings()},
        empty(~b.occupied) {}
  // The 4-bit kind field of an occupied square.
  std::uint32_t of_occupied(Coord sq) const {
    return std::uint32_t((plane[0] >> sq) & 1) | std::uint32_t((plane[1] >> sq) & 1) << 1 |
           std::uint32_t((plane[2] >> sq) & 1) << 2;
  }
  // The same for any square: NO_KIND when empty.
  std::uint32_t of(Coord sq) const {
    return of_occupied(sq) | std::uint32_t((empty >> sq) & 1) * NO_KIND;
  }
};

// One pawn's moves: targets in ascending order, four promotions on the last rank.
template <Color C, bool CAPTURES_ONLY, typename Writer>
inline void gen_pawn(const Board& b, Coord from, bitboard enemy, const Kind_Planes& kinds,
                     Writer& out) {
  const bitboard bit = bit_of(from);
  const bitboard empty = kinds.empty;
  const bitboard diagonals = pawn_attacks[C][from];
  bitboard targets = diagonals & enemy;
  if constexpr (!CAPTURES_ONLY) {
    const bitboard push = (C == WHITE ? bit << 8 : bit >> 8) & empty;
    const bitboard second = C == WHITE ? (push & RANK_3) << 8 : (push & RANK_6) >> 8;
    targets |= push | (second & empty);
  }
  const std::uint32_t base = move_base(from, C, PAWN);

  constexpr int SEVENTH_RANK = C == WHITE ? 6 : 1;
  if (rank_of(from) == SEVENTH_RANK) [[unlikely]] {
    // Every target is on the last rank.
    while (targets) {
      const Coord to = pop_lowest(targets);
      const std::uint32_t captured = kinds.of(to);
      for (Kind promote : {ROOK, KNIGHT, BISHOP, QUEEN})
        out.push(move_base(from, C, PAWN, std::uint32_t(promote)), to, captured);
    }
    return;
  }

  constexpr int FIFTH_RANK = C == WHITE ? 4 : 3;
  if (b.en_passant_square != 0 && rank_of(from) == FIFTH_RANK) [[unlikely]] {
    // Only onto an empty square with the enemy pawn behind it: a position text can name an
    // en-passant square that does not fit its pieces.
    const bitboard target = bit_of(b.en_passant_square);
    const bitboard behind = C == WHITE ? target >> 8 : target << 8;
    if (behind & b.pawns() & enemy) {
      targets |= diagonals & target & empty;
      while (targets) {
        const Coord to = pop_lowest(targets);
        if (to == b.en_passant_square)
          out.push(base | 1u << 26, to, PAWN);
        else
          out.push(base, to, (enemy >> to) & 1 ? kinds.of_occupied(to) : NO_KIND);
      }
      return;
    }
  }

  while (targets) {
    const Coord to = pop_lowest(targets);
    out.push(base, to, (enemy >> to) & 1 ? kinds.of_occupied(to) : NO_KIND);
  }
}

template <Color C, bool CAPTURES_ONLY, bool GUARDED>
void generate(const Board& b, Move_Vector& list) {
  Move_Writer<GUARDED> out(list);
  const Kind_Planes kinds(b);
  const bitboard own = C == WHITE ? b.white_pieces() : b.black_pieces();
  const bitboard enemy = C == WHITE ? b.black_pieces() : b.white_pieces();
  const bitboard allowed = CAPTURES_ONLY ? enemy : ~own;

  bitboard pawns = b.pawns() & own;
  if constexpr (CAPTURES_ONLY) {
    // Only the pawns that attack an enemy piece (or the en-passant square) have a capture.
    const bitboard targets = enemy | (b.en_passant_square ? bit_of(b.en_passant_square) : 0);
    pawns &= C == WHITE ? ((targets & NOT_FILE_A) >> 9) | ((targets & NOT_FILE_H) >> 7)
                        : ((targets & NOT_FILE_A) << 7) | ((targets & NOT_FILE_H) << 9);
  }
  for (bitboard p = pawns; p;) gen_pawn<C, CAPTURES_ONLY>(b, pop_lowest(p), enemy, kinds, out);

  // One loop per kind, each with its own attack lookup.
  const auto pieces = [&]<Kind K>() {
    for (bitboard p = b.kind_to_board(K) & own; p;) {
      const Coord from = pop_lowest(p);
      // A slider with no enemy piece on its lines captures nothing: no lookup.
      if constexpr (CAPTURES_ONLY && K == ROOK)
        if (!(rook_rays[from] & enemy)) continue;
      if constexpr (CAPTURES_ONLY && K == BISHOP)
        if (!(bishop_rays[from] & enemy)) continue;
      if constexpr (CAPTURES_ONLY && K == QUEEN)
        if (!((rook_rays[from] | bishop_rays[from]) & enemy)) continue;
      const std::uint32_t base = move_base(from, C, K);
      bitboard t;
      if constexpr (K == ROOK) t = b.rook_attacks(from);
      if constexpr (K == KNIGHT) t = knight_attacks[from];
      if constexpr (K == BISHOP) t = b.bishop_attacks(from);
      if constexpr (K == QUEEN) t = b.queen_attacks(from);
      for (t &= allowed; t;) {
        const Coord to = pop_lowest(t);
        out.push(base, to, (b.occupied >> to) & 1 ? kinds.of_occupied(to) : NO_KIND);
      }
    }
  };
  pieces.template operator()<ROOK>();
  pieces.template operator()<KNIGHT>();
  pieces.template operator()<BISHOP>();
  pieces.template operator()<QUEEN>();

  if (const bitboard king = b.kings() & own) {
    const Coord from = Coord(std::countr_zero(king));
    const std::uint32_t base = move_base(from, C, KING);
    for (bitboard t = king_attacks[from] & allowed; t;) {
      const Coord to = pop_lowest(t);
      out.push(base, to, (b.occupied >> to) & 1 ? kinds.of_occupied(to) : NO_KIND);
    }
  }

  if constexpr (!CAPTURES_ONLY) {
    // Attacked squares are tested when the move is applied. The king and the rook must stand
    // on their squares: a right without them would make pieces appear or vanish.
    const bitboard own_rooks = b.rooks() & own;
    for (bool king_side : {true, false}) {
      const Castling& c = castling(C, king_side);
      if (b.has_castling_right(c.right) && (b.kings() & own & bit_of(c.king_from)) &&
          !(b.occupied & c.empty) && (own_rooks & bit_of(c.rook_from)))
        out.push(move_base(c.king_from, C, KING), c.king_to, NO_KIND);
    }
  }
}

template <bool CAPTURES_ONLY>
void generate(const Board& b, Move_Vector& list) {
  const bool white = b.to_move == WHITE;
  if (fits_unguarded(b, list)) [[likely]] {
    if (white)
      generate<WHITE, CAPTURES_ONLY, false>(b, list);
    else
      generate<BLACK, CAPTURES_ONLY, false>(b, list);
  } else {
    if (white)
      generate<WHITE, CAPTURES_ONLY, true>(b, list);
    else
      generate<BLACK, CAPTURES_ONLY, true>(b, list);
  }
}

}  // namespace

void Board::gen_moves(Move_Vector& list) const {
  // The moves of this list are tried on copies of this board: they find the check state
  // ready.
  cache_check();
  generate<false>(*this, list);
}

void Board::gen_captures(Move_Vector& list) const {
  cache_check();
  generate<true>(*this, list);
}

void Board::gen_promotions(Move_Vector& list) const {
  const Color c = to_move;
  const bitboard rank_7 = c == WHITE ? 0x00FF000000000000ULL : 0x000000000000FF00ULL;
  Move_Writer<true> out(list);
  for (bitboard p = pawns() & color_to_board(c) & rank_7; p;) {
    const Coord from = pop_lowest(p);
    const Coord to = Coord(c == WHITE ? from + 8 : from - 8);
    if (!(occupied & bit_of(to))) out.push(move_base(from, c, PAWN, QUEEN), to, NO_KIND);
  }
}

Move Board::least_valuable_capture(Coord to) const {
  const Color c = to_move;
  const bitboard own = color_to_board(c);
  const auto capture_from = [&](Coord from, Kind k) { return Move(from, to, c, k, get_kind(to)); };

  const int file = file_of(to);
  const bitboard own_pawns = pawns() & own;
  if (c == WHITE) {
    if (file != 7 && to >= 7 && (own_pawns & bit_of(to - 7)))
      return capture_from(Coord(to - 7), PAWN);
    if (file != 0 && to >= 9 && (own_pawns & bit_of(to - 9)))
      return capture_from(Coord(to - 9), PAWN);
  } else {
    if (file != 0 && to + 7 < 64 && (own_pawns & bit_of(to + 7)))
      return capture_from(Coord(to + 7), PAWN);
    if (file != 7 && to + 9 < 64 && (own_pawns & bit_of(to + 9)))
      return capture_from(Coord(to + 9), PAWN);
  }
  if (const bitboard a = knight_attacks[to] & knights() & own)
    return capture_from(Coord(std::countr_zero(a)), KNIGHT);
  const bitboard diagonal = bishop_attacks(to);
  if (const bitboard a = diagonal & bishops() & own)
    return capture_from(Coord(std::countr_zero(a)), BISHOP);
  const bitboard straight = rook_attacks(to);
  if (const bitboard a = straight & rooks() & own)
    return capture_from(Coord(std::countr_zero(a)), ROOK);
  if (const bitboard a = (diagonal | straight) & queens() & own)
    return capture_from(Coord(std::countr_zero(a)), QUEEN);
  if (const bitboard a = king_attacks[to] & kings() & own)
    return capture_from(Coord(std::countr_zero(a)), KING);
  return NULL_MOVE;
}

bitboard Board::attack_set(Color c) const {
  const bitboard own = color_to_board(c);
  bitboard set = get_pawn_attacks(c);
  for (bitboard p = rooks() & own; p;) set |= rook_attacks(pop_lowest(p));
  for (bitboard p = knights() & own; p;) set |= knight_attacks[pop_lowest(p)];
  for (bitboard p = bishops() & own; p;) set |= bishop_attacks(pop_lowest(p));
  for (bitboard p = queens() & own; p;) set |= queen_attacks(pop_lowest(p));
  for (bitboard p = kings() & own; p;) set |= king_attacks[pop_lowest(p)];
  return set & ~own;
}

Move_Vector::Move_Vector(const Board& b) : count(0) { b.gen_moves(*this); }

std::string bitboard_text(bitboard x) {
  std::string text;
  for (int rank = 7; rank >= 0; rank--) {
    for (int file = 0; file < 8; file++) text += x & bit_of(rank * 8 + file) ? "X " : ". ";
    text += '\n';
  }
  text += '\n';
  return text;
}
