// The packed move word, move equality, move lists and the text forms of the core types.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/move.h"
#include "eval/eval.h"

namespace {

// Checks the core board types by value: the bit layout of a move, which fields equality looks at,
// how move lists are joined, and the text, letters and errors of kinds and colours. The error
// checks go through one helper that runs a function and returns the std::string it threw, or a
// fixed marker if it returned normally, so a missing throw shows up as a text mismatch. Only
// std::string is caught; an exception of another type passes on to the test framework. The helper
// takes a plain function pointer, so the lambdas given to it cannot capture.
std::string thrown_text(void (*f)()) {
  try {
    f();
  } catch (const std::string& text) {
    return text;
  }
  return "(nothing thrown)";
}

TEST(MoveTest, WordLayout) {
  Move e2e4(12, 28, WHITE, PAWN);
  // The low twelve bits hold the squares: 28 * 64 + 12 = 0x70C. The eight ones in bits 18 to 25
  // come from capture and promote, both NULL_KIND by default.
  EXPECT_EQ(e2e4.word(), 0x03FC070Cu);
  EXPECT_EQ(NULL_MOVE.word(), 0x03FFF000u);

  Move m(63, 0, BLACK, KING, QUEEN, KNIGHT, true);
  EXPECT_EQ(m.from, 63u);
  EXPECT_EQ(m.to, 0u);
  EXPECT_EQ(m.color, BLACK);
  EXPECT_EQ(m.kind, KING);
  EXPECT_EQ(m.capture, QUEEN);
  EXPECT_EQ(m.promote, KNIGHT);
  EXPECT_EQ(m.en_passant, 1u);
  EXPECT_EQ(m.word() >> 27, 0u) << "the five high bits stay zero";
  EXPECT_TRUE(m.is_capture());
  EXPECT_FALSE(e2e4.is_capture());
}

TEST(MoveTest, EqualityComparesFromToPromoteOnly) {
  Move a(12, 28, WHITE, PAWN);
  EXPECT_EQ(a, Move(12, 28, BLACK, PAWN, ROOK));
  EXPECT_EQ(a, Move(12, 28, WHITE, KING, NULL_KIND, NULL_KIND, true));
  EXPECT_NE(a, Move(12, 20, WHITE, PAWN));
  EXPECT_NE(a, Move(4, 28, WHITE, PAWN));
  EXPECT_NE(Move(52, 60, WHITE, PAWN, NULL_KIND, QUEEN),
            Move(52, 60, WHITE, PAWN, NULL_KIND, KNIGHT));
  // Any move from 0 to 0 without a promotion equals NULL_MOVE, whatever its colour, kind or
  // capture.
  EXPECT_EQ(NULL_MOVE, Move(0, 0, WHITE, ROOK, KNIGHT));
  EXPECT_NE(NULL_MOVE, Move(0, 0, WHITE, PAWN, NULL_KIND, QUEEN));
}

TEST(MoveVectorTest, Constructors) {
  Move a(12, 28, WHITE, PAWN), b(52, 36, BLACK, PAWN), c(6, 21, WHITE, KNIGHT);
  Move_Vector empty;
  EXPECT_EQ(empty.count, 0);
  Move_Vector one(a);
  ASSERT_EQ(one.count, 1);
  EXPECT_EQ(one[0], a);

  Move_Vector front(b, empty);
  ASSERT_EQ(front.count, 1);
  EXPECT_EQ(front[0], b);

  Move_Vector ab(a, Move_Vector(b));
  ASSERT_EQ(ab.count, 2);
  EXPECT_EQ(ab[0], a);
  EXPECT_EQ(ab[1], b);

  Move_Vector abc(ab, c);
  ASSERT_EQ(abc.count, 3);
  EXPECT_EQ(abc[2], c);

  Move_Vector joined(abc, ab);
  ASSERT_EQ(joined.count, 5);
  Move expected[] = {a, b, c, a, b};
  // Compares whole words because move equality would miss a wrong colour, kind or capture.
  for (uint8 i = 0; i < 5; i++) EXPECT_EQ(joined[i].word(), expected[i].word());

  Move_Vector copy = joined;
  copy[0] = c;
  EXPECT_EQ(copy.count, 5);
  EXPECT_EQ(joined[0], a) << "a copy is independent";
  copy = one;
  EXPECT_EQ(copy.count, 1);
}

TEST(KindTest, LettersAndValues) {
  const struct {
    Kind kind;
    char letter;
    const char* name;
    int value;
  } kinds[] = {{PAWN, 'P', "PAWN", 100},     {ROOK, 'R', "ROOK", 500},
               {KNIGHT, 'N', "KNIGHT", 325}, {BISHOP, 'B', "BISHOP", 325},
               {QUEEN, 'Q', "QUEEN", 975},   {KING, 'K', "KING", 0}};
  for (const auto& k : kinds) {
    EXPECT_EQ(to_char(k.kind), k.letter);
    EXPECT_EQ(to_kind(k.letter), k.kind);
    // Maps the capital to its small letter, 'P' to 'p', since to_kind accepts both.
    EXPECT_EQ(to_kind(char(k.letter - 'A' + 'a')), k.kind);
    EXPECT_EQ(value(k.kind), k.value);
    std::ostringstream os;
    os << k.kind;
    EXPECT_EQ(os.str(), k.name);
  }
  EXPECT_EQ(to_char(NULL_KIND), '?');
  std::ostringstream os;
  os << NULL_KIND << " " << WHITE << " " << BLACK;
  EXPECT_EQ(os.str(), "NULL_KIND WHITE BLACK");
}

TEST(KindTest, ErrorTexts) {
  EXPECT_EQ(thrown_text([] { to_kind('x'); }), "Failure in to_kind");
  EXPECT_EQ(thrown_text([] { to_char(Kind(6)); }), "Failure in to_char");
  EXPECT_EQ(thrown_text([] {
              std::ostringstream os;
              os << Kind(7);
            }),
            "Failure in operator<< (Kind k)");
  EXPECT_EQ(thrown_text([] {
              std::ostringstream os;
              os << NULL_COLOR;
            }),
            "Failure in operator<< (Color c)");
  // The message names Color, not Kind: NULL_KIND prints normally, so the null move fails on its
  // colour.
  EXPECT_EQ(thrown_text([] {
              std::ostringstream os;
              os << NULL_MOVE;
            }),
            "Failure in operator<< (Color c)");
}

TEST(MoveTest, BracketedText) {
  std::ostringstream os;
  os << Move(12, 28, WHITE, PAWN);
  EXPECT_EQ(os.str(), "[Move from 12 => 28 WHITE PAWN NULL_KIND NULL_KIND 0]");
  std::ostringstream list;
  list << Move_Vector(Move(12, 28, WHITE, PAWN), Move_Vector(Move(60, 62, BLACK, KING)));
  EXPECT_EQ(list.str(),
            "[Move from 12 => 28 WHITE PAWN NULL_KIND NULL_KIND 0]\n"
            "[Move from 60 => 62 BLACK KING NULL_KIND NULL_KIND 0]\n");
}

TEST(AssertionDeathTest, NamesConditionAndFunction) {
  Move_Vector v;
  // The list is empty, so even index 0 breaks the bound. The second argument is a pattern matched
  // against the dying process's error output.
  EXPECT_DEATH(v[0], "i < count");
  EXPECT_DEATH(value(NULL_KIND), "k >= PAWN && k <= KING");
}

}  // namespace
