// Making and taking back moves: counters, en passant, castling and its rights, promotions,
// the legality test, and apply/unapply against full recounts along random games.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/genmoves.h"
#include "board_checks.h"

namespace {

using board_checks::consistent;
using board_checks::find_move;
using board_checks::play;
using board_checks::same_board;
using board_checks::suite_trees;

Board fen(const std::string& text) { return Board::from_fen(text, false); }

// Applies the named move to a copy and returns apply's answer.
bool try_move(const Board& b, const std::string& name, Board* after = nullptr) {
  const Move m = find_move(b, name);
  EXPECT_NE(m, NULL_MOVE) << name << " not generated in " << b.to_fen();
  Board copy = b;
  const bool legal = copy.apply(m);
  if (after) *after = copy;
  return legal;
}

TEST(ApplyTest, CountersAndEnPassantSquare) {
  Board b;
  play(b, "e2e4");
  EXPECT_EQ(b.en_passant_square, 20);
  EXPECT_EQ(b.half_move_clock, 0);
  EXPECT_EQ(b.full_move_number, 1);
  EXPECT_EQ(b.to_move, BLACK);
  EXPECT_EQ(b.to_fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_TRUE(consistent(b));
  play(b, "e7e5");
  EXPECT_EQ(b.full_move_number, 2);
  EXPECT_EQ(b.en_passant_square, 44);
  play(b, "g1f3");
  EXPECT_EQ(b.en_passant_square, 0);
  EXPECT_EQ(b.half_move_clock, 1);
  play(b, "b8c6");
  EXPECT_EQ(b.half_move_clock, 2);
  EXPECT_EQ(b.full_move_number, 3);
  play(b, "f3e5");  // a capture resets the clock
  EXPECT_EQ(b.half_move_clock, 0);
  EXPECT_TRUE(consistent(b));
}

TEST(ApplyTest, Legality) {
  const struct {
    const char* fen;
    const char* move;
    bool legal;
  } cases[] = {
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1e2", true},     // capturing the checker
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1f2", false},    // still on the rook's rank
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", false},  // pinned knight
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
      {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", "e1g1", false},  // f1 attacked (rook f2)
      {"4k3/8/8/8/8/8/6r1/4K2R w K - 0 1", "e1g1", false},  // g1 attacked
      {"4k3/8/8/8/8/8/4r3/4K2R w K - 0 1", "e1g1", false},  // in check
      {"4k3/8/8/8/8/8/1r6/R3K3 w Q - 0 1", "e1c1", true},   // only b1 attacked
      {"4k3/8/8/8/8/8/3r4/R3K3 w Q - 0 1", "e1c1", false},  // d1 attacked
      {"4k3/8/8/8/8/8/2r5/R3K3 w Q - 0 1", "e1c1", false},  // c1 attacked
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", true},
      {"r3k3/8/8/8/6B1/8/8/4K3 b q - 0 1", "e8c8", false},  // c8 attacked by the bishop
      {"r3k3/8/8/8/7B/8/8/4K3 b q - 0 1", "e8c8", false},   // d8 attacked by the bishop
      {"4k2r/8/8/8/8/8/8/4K3 b k - 0 1", "e8g8", true},
      {"4k2r/8/8/8/8/8/8/4KR2 b k - 0 1", "e8g8", false},  // f8 attacked down the file
  };
  for (const auto& c : cases)
    EXPECT_EQ(try_move(fen(c.fen), c.move), c.legal) << c.fen << " " << c.move;
}

TEST(ApplyTest, CastlingMovesTheRook) {
  Board b = fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 9");
  play(b, "e1g1");
  EXPECT_EQ(b.get_kind(6), KING);
  EXPECT_EQ(b.get_kind(5), ROOK);
  EXPECT_EQ(b.get_kind(7), NULL_KIND);
  EXPECT_EQ(b.get_kind(4), NULL_KIND);
  EXPECT_FALSE(b.has_castling_right(WHITE_KING_SIDE));
  EXPECT_FALSE(b.has_castling_right(WHITE_QUEEN_SIDE));
  EXPECT_TRUE(b.castling_flags & WHITE_CASTLED_KING_SIDE);
  EXPECT_FALSE(b.castling_flags & WHITE_CASTLED_QUEEN_SIDE);
  EXPECT_EQ(b.half_move_clock, 6);
  EXPECT_EQ(b.to_move, BLACK);
  EXPECT_TRUE(consistent(b));
  play(b, "e8c8");
  EXPECT_EQ(b.get_kind(58), KING);
  EXPECT_EQ(b.get_kind(59), ROOK);
  EXPECT_EQ(b.get_kind(56), NULL_KIND);
  EXPECT_TRUE(b.castling_flags & BLACK_CASTLED_QUEEN_SIDE);
  EXPECT_EQ(b.castling_flags, 0x21);
  EXPECT_EQ(b.full_move_number, 10);
  EXPECT_EQ(b.to_fen(), "2kr3r/8/8/8/8/8/8/R4RK1 w - - 7 10");
  EXPECT_TRUE(consistent(b));
}

TEST(ApplyTest, CastlingRightsLost) {
  const struct {
    const char* fen;
    const char* move;
    const char* rights;  // castling field of the FEN afterwards
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", "kq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8d8", "KQ"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a5", "Kkq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h5", "Qkq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", "Kk"},  // rook takes rook
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1", "Qq"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8b8", "KQk"},
      {"r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq - 0 1", "b2h8", "KQq"},  // bishop takes the h8 rook
      {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", "g1f3", "KQkq"},  // knight from g1: no right
      {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", "b1c3", "KQkq"},
  };
  for (const auto& c : cases) {
    Board b = fen(c.fen);
    play(b, c.move);
    EXPECT_EQ(tokenize(b.to_fen())[2], c.rights) << c.fen << " " << c.move;
    EXPECT_TRUE(consistent(b)) << c.fen << " " << c.move;
  }
}

TEST(ApplyTest, EnPassantCapture) {
  Board b = fen("4k3/3p4/8/4P3/8/8/8/4K3 b - - 3 20");
  play(b, "d7d5");
  EXPECT_EQ(b.en_passant_square, 43);
  const Score black_before = b.material[BLACK];
  const Move m = find_move(b, "e5d6ep");
  ASSERT_NE(m, NULL_MOVE);
  EXPECT_EQ(m.capture, PAWN);
  ASSERT_TRUE(b.apply(m));
  EXPECT_EQ(b.get_kind(35), NULL_KIND);  // the pawn passed over d6 is gone from d5
  EXPECT_EQ(b.get_kind(43), PAWN);
  EXPECT_EQ(b.material[BLACK], black_before - 100);
  EXPECT_EQ(b.piece_counts[BLACK][PAWN], 0);
  EXPECT_EQ(b.half_move_clock, 0);
  EXPECT_EQ(b.en_passant_square, 0);
  EXPECT_TRUE(consistent(b));
}

TEST(ApplyTest, PromotionWithCapture) {
  Board b = fen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  const Score white = b.material[WHITE], black = b.material[BLACK];
  play(b, "a7b8n");
  EXPECT_EQ(b.material[WHITE], white + value(KNIGHT) - 100);
  EXPECT_EQ(b.material[BLACK], black - value(ROOK));
  EXPECT_EQ(b.piece_counts[WHITE][PAWN], 0);
  EXPECT_EQ(b.piece_counts[WHITE][KNIGHT], 1);
  EXPECT_EQ(b.piece_counts[BLACK][ROOK], 0);
  EXPECT_EQ(b.get_kind(57), KNIGHT);
  EXPECT_EQ(b.get_color(57), WHITE);
  EXPECT_EQ(b.to_fen(), "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_TRUE(consistent(b));
}

// The move made step by step with the board's own piece, side, castling and en-passant
// operations, in the plainest order: the reference the move maker must agree with.
bool reference_apply(Board& b, const Move& m) {
  if (m.capture == KING) return false;
  const Color c = Color(m.color), o = invert(c);
  const Coord from = Coord(m.from), to = Coord(m.to);
  const Kind kind = Kind(m.kind);
  b.half_move_clock = m.capture != NULL_KIND ? 0 : b.half_move_clock + 1;
  if (c == BLACK) b.full_move_number++;
  if (kind != PAWN) {
    b.set_en_passant_square(0);
    if (kind == KING) {
      b.set_castling_right(c == WHITE ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE, false);
      b.set_castling_right(c == WHITE ? WHITE_KING_SIDE : BLACK_KING_SIDE, false);
      const Coord home = c == WHITE ? 4 : 60;
      if (from == home && (to == home + 2 || to == home - 2)) {
        const bool king_side = to > from;
        const Coord rook_from = king_side ? home + 3 : home - 4;
        const Coord rook_to = king_side ? home + 1 : home - 1;
        const bitboard must_be_safe = masks_0[from] | masks_0[rook_to] | masks_0[to];
        const bool safe = !(b.attack_set(o) & must_be_safe);
        b.clear_piece(KING, c, from);
        b.clear_piece(ROOK, c, rook_from);
        b.set_piece(KING, c, to);
        b.set_piece(ROOK, c, rook_to);
        b.set_color(o);
        b.castling_flags |= c == WHITE
                                ? (king_side ? WHITE_CASTLED_KING_SIDE : WHITE_CASTLED_QUEEN_SIDE)
                                : (king_side ? BLACK_CASTLED_KING_SIDE : BLACK_CASTLED_QUEEN_SIDE);
        return safe;
      }
    }
  } else {
    b.half_move_clock = 0;
    if (m.en_passant)
      b.clear_piece(PAWN, o, Coord(c == WHITE ? b.en_passant_square - 8 : b.en_passant_square + 8));
    Coord passed = 0;
    if (c == WHITE && rank_of(from) == 1 && rank_of(to) == 3) passed = Coord(from + 8);
    if (c == BLACK && rank_of(from) == 6 && rank_of(to) == 4) passed = Coord(from - 8);
    b.set_en_passant_square(passed);
  }
  if (kind == ROOK || m.capture == ROOK) {
    const Coord corners[4] = {0, 7, 56, 63};  // the rooks of rights 0 to 3
    for (int right = 0; right < 4; right++)
      if (from == corners[right] || to == corners[right]) b.set_castling_right(right, false);
  }
  b.set_color(o);
  b.clear_piece(kind, c, from);
  if (m.capture != NULL_KIND) b.clear_piece(Kind(m.capture), o, to);
  b.set_piece(m.promote != NULL_KIND ? Kind(m.promote) : kind, c, to);
  return !b.in_check(c);
}

// The pieces and the side to move, all that apply_leaf promises to set.
bool same_placement(const Board& a, const Board& b) {
  for (int c = 0; c < 2; c++)
    if (a.by_color[c] != b.by_color[c]) return false;
  for (int k = 0; k < 6; k++)
    if (a.by_kind[k] != b.by_kind[k]) return false;
  return a.occupied == b.occupied && a.to_move == b.to_move;
}

// Every pseudo-legal move of every position of the suite and two plies below it, made from a
// board that knows its check state (as after generation) and from one that does not: the
// answer and, for a legal move, every field of the board equal the reference's. apply_leaf
// gives the same answer and, for a legal move, the same pieces and side to move.
TEST(ApplyTest, AgreesWithTheReferenceOverTheSuite) {
  long legal = 0, illegal = 0;
  for (const Board& position : suite_trees("perftsuite.epd", 2)) {
    const Move_Vector moves(position);
    ASSERT_NE(position.check_cache, 0);
    for (int i = 0; i < moves.count; i++) {
      const Move m = moves.moves[i];
      Board expected = position;
      const bool expected_legal = reference_apply(expected, m);
      Board uncached = position;
      uncached.check_cache = 0;
      for (const Board& start : {position, uncached}) {
        Board b = start;
        ASSERT_EQ(b.apply(m), expected_legal) << position.to_fen() << " " << position.to_calg(m);
        if (!expected_legal) continue;
        ASSERT_TRUE(same_board(b, expected)) << position.to_fen() << " " << position.to_calg(m);
        ASSERT_EQ(b.to_fen(), expected.to_fen());  // side, rights, en passant, both counters
      }
      for (const Board& start : {position, uncached}) {
        Board b = start;
        ASSERT_EQ(b.apply_leaf(m), expected_legal)
            << position.to_fen() << " " << position.to_calg(m);
        if (expected_legal) {
          ASSERT_TRUE(same_placement(b, expected))
              << position.to_fen() << " " << position.to_calg(m);
        }
      }
      (expected_legal ? legal : illegal)++;
    }
  }
  EXPECT_GT(legal, 400000);
  EXPECT_GT(illegal, 10000);
}

// Every pseudo-legal move of a few rich positions, two plies deep: a legal move taken back
// restores every field; every board reached is consistent.
TEST(ApplyTest, UnapplyRestoresEverything) {
  for (const char* text :
       {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1"}) {
    const Board start = fen(text);
    const Move_Vector first(start);
    for (int i = 0; i < first.count; i++) {
      Board b = start;
      Undo u1;
      if (!b.apply(first.moves[i], u1)) continue;
      ASSERT_TRUE(consistent(b)) << text << " move " << i;
      const Board middle = b;
      const Move_Vector second(b);
      for (int j = 0; j < second.count; j++) {
        Undo u2;
        if (!b.apply(second.moves[j], u2)) {
          b = middle;
          continue;
        }
        ASSERT_TRUE(consistent(b)) << text << " moves " << i << " " << j;
        b.unapply(second.moves[j], u2);
        ASSERT_TRUE(same_board(b, middle)) << text << " moves " << i << " " << j;
      }
      b.unapply(first.moves[i], u1);
      ASSERT_TRUE(same_board(b, start)) << text << " move " << i;
    }
  }
}

// Random games from the initial position: at every ply the hash equals its recomputation,
// every kept field its recount, and unapply gives the board back.
TEST(ApplyTest, RandomGamesKeepEveryField) {
  std::mt19937 random(12345);
  for (int game = 0; game < 200; game++) {
    Board b;
    for (int ply = 0; ply < 300; ply++) {
      const Move_Vector list(b);
      Move legal[256];
      int n = 0;
      for (int i = 0; i < list.count; i++) {
        Board copy = b;
        if (copy.apply(list.moves[i])) legal[n++] = list.moves[i];
      }
      if (n == 0) break;
      const Move m = legal[random() % n];
      const Board before = b;
      Undo u;
      ASSERT_TRUE(b.apply(m, u));
      ASSERT_EQ(b.hash, b.compute_hash()) << "game " << game << " ply " << ply;
      ASSERT_TRUE(consistent(b)) << "game " << game << " ply " << ply << " " << b.to_fen();
      Board back = b;
      back.unapply(m, u);
      ASSERT_TRUE(same_board(back, before)) << "game " << game << " ply " << ply;
      if (b.piece_counts[WHITE][PAWN] + b.piece_counts[BLACK][PAWN] == 0 && b.half_move_clock > 100)
        break;
    }
  }
}

}  // namespace
