// Positions as text: FEN reading with its defaults for missing fields, the refusal of
// malformed positions, the FEN writer, the diagram text and EPD field splitting.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/board.h"
#include "notation/notation.h"

namespace {

// A refusal by the reader passes through here as a thrown std::string, which is why the tests
// below catch that type. With epd left at false the two counters are read as well.
Board fen(const std::string& text, bool epd = false) { return Board::from_fen(text, epd); }

TEST(FenTest, StartPositionRoundTrip) {
  const Board b = fen(START_FEN);
  EXPECT_EQ(b.to_fen(), START_FEN);
  EXPECT_EQ(Board().to_fen(), START_FEN);
  // The text forms do not show the hash, so two boards that print alike could still differ in it;
  // it needs a comparison of its own.
  EXPECT_EQ(b.hash, Board().hash);
  // These texts are already in the writer's own form: six fields, castling letters in KQkq order,
  // single blanks. That is what lets the output be compared with the input unchanged. Counters
  // such as 99 187 differ from the defaults 0 1, so a reader that skipped them would fail.
  for (const char* text :
       {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 99 187", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1"}) {
    const Board r = fen(text);
    EXPECT_EQ(r.to_fen(), text);
    EXPECT_EQ(r.hash, r.compute_hash()) << text;
  }
}

// Fields are dropped from the right, one step at a time, and the written text shows which default
// took the place of each.
TEST(FenTest, MissingFieldsTakeDefaults) {
  const std::string placement = "4k3/8/8/8/8/8/8/4K3";
  const Board only = fen(placement);
  EXPECT_EQ(only.to_move, WHITE);
  // With the placement alone, the rights default to all four although the board has no rooks: the
  // reader does not test the rights against the pieces.
  EXPECT_EQ(only.castling_flags, ALL_CASTLING_RIGHTS);
  EXPECT_EQ(only.hash, only.compute_hash());
  EXPECT_EQ(only.to_fen(), placement + " w KQkq - 0 1");

  // Once the side is given, a missing castling field means no rights instead of all four. The
  // default therefore depends on how many fields are present, not on the castling field alone.
  const Board side = fen(placement + " b");
  EXPECT_EQ(side.to_move, BLACK);
  EXPECT_EQ(side.castling_flags, 0);
  EXPECT_EQ(side.hash, side.compute_hash());

  EXPECT_EQ(fen(placement + " w KQ").to_fen(), placement + " w KQ - 0 1");
  // This case needs its own placement. The bare kings would be refused with d6, because a black
  // pawn must stand on d5 with d6 and d7 empty.
  EXPECT_EQ(fen("4k3/8/8/3pP3/8/8/8/4K3 w KQ d6").to_fen(), "4k3/8/8/3pP3/8/8/8/4K3 w KQ d6 0 1");
  EXPECT_EQ(fen(placement + " w - - 7").to_fen(), placement + " w - - 7 1");
  // Fields after the sixth are ignored, not refused.
  EXPECT_EQ(fen(placement + " w - - 7 12 extra fields").to_fen(), placement + " w - - 7 12");
  // EPD: the counters are never read.
  EXPECT_EQ(fen(placement + " w - - 7 12", true).to_fen(), placement + " w - - 0 1");
}

TEST(FenTest, FieldReading) {
  const std::string p = "4k3/8/8/8/8/8/8/4K3 ";
  // Odd fields that are read leniently, with what the writer makes of them. Castling letters may
  // come in any order, and repeated or unknown ones are dropped, so KKxk becomes Kk. A counter
  // holding anything but digits falls back to its default without disturbing the next one: "12a 3"
  // gives 0 3, and "+5 -4" gives 0 1. An en-passant field of -x counts as none.
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {p + "W - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {p + "x - -", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {p + "w qkQK -", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1"},
      {p + "w K-q -", "4k3/8/8/8/8/8/8/4K3 w Kq - 0 1"},
      {p + "w KKxk -", "4k3/8/8/8/8/8/8/4K3 w Kk - 0 1"},
      {p + "w - - 12a 3", "4k3/8/8/8/8/8/8/4K3 w - - 0 3"},
      {p + "w - - +5 -4", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {p + "w - - 32767 32767", "4k3/8/8/8/8/8/8/4K3 w - - 32767 32767"},
      {p + "w - - 000100 0001", "4k3/8/8/8/8/8/8/4K3 w - - 100 1"},
      {p + "w - -x 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"4k3/8/8/8/8/8/8/4K3?! w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
  };
  for (const auto& c : cases) {
    const Board b = fen(c.text);
    EXPECT_EQ(b.to_fen(), c.written) << c.text;
    // A dropped castling letter or a replaced counter must leave no trace in the hash either, and
    // the written text alone could not show that.
    EXPECT_EQ(b.hash, b.compute_hash()) << c.text;
  }
}

TEST(FenTest, EnPassantSquare) {
  const Board e3 = fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  // Squares count from a1 = 0 along the ranks, so e3 is 2 * 8 + 4 = 20; likewise d6 is 5 * 8 + 3 =
  // 43.
  EXPECT_EQ(e3.en_passant_square, 20);
  EXPECT_EQ(e3.hash, e3.compute_hash());
  // Taking the key of square 20 out again must give the hash of the same position without the
  // field. Black has no pawn on d4 or f4 that could capture on e3, so the key goes in whether or
  // not a capture is possible.
  EXPECT_EQ(e3.hash ^ zobrist_en_passant_keys[20],
            fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1").hash);
  EXPECT_EQ(fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1").en_passant_square, 43);
  // No white pawn can take on e6 here, and the square is still kept: the reader asks for the
  // double step, not for a capturer.
  EXPECT_EQ(fen("4k3/8/8/4p3/8/8/8/4K3 w - e6 0 1").en_passant_square, 44);
  // The square of a double step just made: the one passed over, with the pawn in front of
  // it, both squares it passed empty. Anything else is refused, by every reader.
  const char* const refused[] = {
      "4k3/8/1n6/Pp6/8/8/8/4K3 w - b6 0 1",  // a piece on the square
      "4k3/1n6/8/Pp6/8/8/8/4K3 w - b6 0 1",  // a piece where the pawn came from
      "4k3/8/8/P7/8/8/8/4K3 w - b6 0 1",     // no pawn in front of it
      "4k3/8/8/PP6/8/8/8/4K3 w - b6 0 1",    // the mover's own pawn
      "4k3/8/8/8/8/8/8/4K3 w - e6 0 1",
      "4k3/8/8/Pp6/8/8/8/4K3 b - b6 0 1",  // the side that moved is to move
      "4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1",
      "4k3/8/8/8/4P3/8/8/4K3 b - e4 0 1",  // not the square passed over
      "4k3/8/8/4p3/8/8/8/4K3 w - e5 0 1",
  };
  for (const char* text : refused) {
    try {
      const Board b = fen(text);
      // Reached only when the reader did not throw; the written board then shows what it made of
      // the text.
      ADD_FAILURE() << "accepted: " << text << " as " << b.to_fen();
    } catch (const std::string& error) {
      EXPECT_EQ(error, "Bad FEN: no pawn has just passed over the en-passant square") << text;
    }
    // EPD reading skips the counters but not this check on the position.
    EXPECT_THROW(fen(text, true), std::string) << text;
  }
}

// The counters are numbers in range, never wrapped: 65636 is no clock of 100.
TEST(FenTest, CountersOutOfRangeAreRefused) {
  const std::string p = "4k3/8/8/8/8/8/8/4K3 w - - ";
  // The large values are chosen to look valid after a silent wrap: 4294967396 is 2^32 + 100 and
  // would become 100 in 32 bits, while 65537 would become 1 in 16 bits. 32768 is the first value
  // past the limit, and the 23-digit number exceeds 64 bits. Zero is a valid clock but not a valid
  // move number.
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {p + "65636 1", "Bad FEN: the half-move clock is out of range (0 to 32767)"},
      {p + "4294967396 1", "Bad FEN: the half-move clock is out of range (0 to 32767)"},
      {p + "32768 1", "Bad FEN: the half-move clock is out of range (0 to 32767)"},
      {p + "99999999999999999999999 1",
       "Bad FEN: the half-move clock is out of range (0 to 32767)"},
      {p + "0 0", "Bad FEN: the full-move number is out of range (1 to 32767)"},
      {p + "0 32768", "Bad FEN: the full-move number is out of range (1 to 32767)"},
      {p + "0 65537", "Bad FEN: the full-move number is out of range (1 to 32767)"},
  };
  for (const auto& c : cases) {
    try {
      const Board b = fen(c.text);
      ADD_FAILURE() << "accepted: \"" << c.text << "\" as " << b.to_fen();
    } catch (const std::string& error) {
      EXPECT_EQ(error, c.error) << c.text;
    }
  }
}

// Malformed positions are refused with an error text before any piece is placed.
TEST(FenTest, MalformedPositionsAreRefused) {
  // The exact error text matters, since it shows which rule refused the position. A rank is summed
  // as it is read: 4K4 gives 4 + 1 + 4 = 9 squares, and 44K is full before its king. A single
  // trailing slash already opens a ninth rank.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "Bad FEN: a rank holds more than eight squares"},
      {"4k3/8/8/8/8/8/8/4K4 w - - 0 1", "Bad FEN: a rank holds more than eight squares"},
      {"4k3/8/8/8/8/8/8/44K w - - 0 1", "Bad FEN: a rank holds more than eight squares"},
      {"4k3/8/9/8/8/8/8/4K3 w - - 0 1", "Bad FEN: a rank holds more than eight squares"},
      {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", "Bad FEN: more than eight ranks"},
      {"4k3/8/8/8/8/8/8/4K3/ w - - 0 1", "Bad FEN: more than eight ranks"},
      {"4k3/8/8/8/8/8/8/4K3////////////////// w - - 0 1", "Bad FEN: more than eight ranks"},
      {"4k3/8/8/8/8/8/8/4K3 w - e9 0 1", "Bad FEN: the en-passant field is neither - nor a square"},
      {"4k3/8/8/8/8/8/8/4K3 w - i3 0 1", "Bad FEN: the en-passant field is neither - nor a square"},
      {"4k3/8/8/8/8/8/8/4K3 w - e 0 1", "Bad FEN: the en-passant field is neither - nor a square"},
      {"4k3/8/8/8/8/8/8/4K3 w - e33 0 1",
       "Bad FEN: the en-passant field is neither - nor a square"},
      {"4k3/8/8/8/8/8/8/4K3 w - E3 0 1", "Bad FEN: the en-passant field is neither - nor a square"},
      {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "Bad FEN: a pawn on the first or last rank"},
      {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", "Bad FEN: a pawn on the first or last rank"},
      {"4k3/8/8/8/8/8/8/4K2x w - - 0 1", "Failure in to_kind"},
      {"4k3/8/8/8/8/8/8/4K3X w - - 0 1", "Failure in to_kind"},  // the letter comes first
  };
  for (const auto& c : cases) {
    try {
      const Board b = fen(c.text);
      ADD_FAILURE() << "accepted: \"" << c.text << "\" as " << b.to_fen();
    } catch (const std::string& error) {
      EXPECT_EQ(error, c.error) << c.text;
    }
  }
  // The token-list form refuses the same way.
  EXPECT_THROW(Board::from_fen(string_vector{"4k3/8/8/8/8/8/8/4K3", "w", "-", ""}, false),
               std::string);
}

// The reader takes any number of kings, an empty placement or no fields at all; the commands
// that play or search from a position refuse those through check_kings.
TEST(FenTest, KinglessPlacementsAreReadAndRefusedForPlay) {
  // A reference built without the reader, so that the hash of an empty placement is compared with
  // something other than the reader's own result.
  Board cleared(Board::ZEROED);
  cleared.clear();
  // Four ways to give no pieces: empty ranks, no text, separators alone, which tokenize drops, and
  // an empty token list. The fields after the placement are missing in each, so the same defaults
  // apply.
  for (const Board& empty :
       {fen("8/8/8/8/8/8/8/8"), fen(""), fen("  ;  "), Board::from_fen(string_vector{}, false)}) {
    EXPECT_EQ(empty.occupied, 0u);
    EXPECT_EQ(empty.to_move, WHITE);
    EXPECT_EQ(empty.castling_flags, ALL_CASTLING_RIGHTS);
    // Zero stands for no square. It is also the index of a1, which causes no confusion because a
    // double step never passes over the first rank.
    EXPECT_EQ(empty.en_passant_square, 0);
    EXPECT_EQ(empty.half_move_clock, 0);
    EXPECT_EQ(empty.full_move_number, 1);
    EXPECT_EQ(empty.hash, cleared.hash);
    EXPECT_EQ(empty.hash, empty.compute_hash());
    EXPECT_THROW(check_kings(empty), std::string);
  }
  const Board black = fen("8/8/8/8/8/8/8/8 b");
  EXPECT_EQ(black.to_move, BLACK);
  EXPECT_EQ(black.castling_flags, 0);
  EXPECT_EQ(black.hash, black.compute_hash());

  // One side without a king, then two white kings, then two black ones: a correct total of two
  // kings is not enough, each colour is counted.
  for (const char* text : {"4k3/8/8/8/8/8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",
                           "3kk3/8/8/8/8/8/8/4K3 w - - 0 1"}) {
    try {
      check_kings(fen(text));
      ADD_FAILURE() << "playable: " << text;
    } catch (const std::string& error) {
      // Both calls stand in the same try block, so the text is what tells a refusal by check_kings
      // from a parsing error.
      EXPECT_EQ(error, "Bad FEN: each side needs exactly one king") << text;
    }
  }
  EXPECT_NO_THROW(check_kings(fen(START_FEN)));
}

// The side not to move may not be in check: its king could be taken. The side to move may.
TEST(FenTest, PlayablePositions) {
  // Neighbouring kings have an error of their own, whichever side is to move, although such a king
  // also attacks the other. In the first refused case the rook on e1 attacks e8 along the open
  // file while White is to move, so Black's king could be taken.
  const struct {
    const char* text;
    const char* error;  // nullptr: playable
  } cases[] = {
      {START_FEN, nullptr},
      {"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", nullptr},   // the side to move in check
      {"k3r3/8/8/8/8/3n4/8/4K3 w - - 0 1", nullptr},  // a double check of the side to move
      {"8/8/8/4K3/8/4k3/8/8 w - - 0 1", nullptr},     // kings two squares apart
      {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "Bad FEN: the side not to move is in check"},
      {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "Bad FEN: the side not to move is in check"},
      {"4k3/3P4/8/8/8/8/8/4K3 w - - 0 1", "Bad FEN: the side not to move is in check"},
      {"4k3/8/8/8/8/3n4/8/4K3 b - - 0 1", "Bad FEN: the side not to move is in check"},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", nullptr},
      {"8/8/8/3kK3/8/8/8/8 w - - 0 1", "Bad FEN: the kings stand next to each other"},
      {"8/8/8/3kK3/8/8/8/8 b - - 0 1", "Bad FEN: the kings stand next to each other"},
      {"8/8/8/4K3/3k4/8/8/8 b - - 0 1", "Bad FEN: the kings stand next to each other"},
      {"K7/1k6/8/8/8/8/8/8 w - - 0 1", "Bad FEN: the kings stand next to each other"},
      {"4k3/8/8/8/8/8/8/8 w - - 0 1", "Bad FEN: each side needs exactly one king"},
  };
  for (const auto& c : cases) {
    // Stays empty when nothing is thrown, and a null error is mapped to the same value below, so
    // one comparison covers playable and refused positions.
    std::string thrown;
    try {
      check_playable(fen(c.text));
    } catch (const std::string& error) {
      thrown = error;
    }
    EXPECT_EQ(thrown, c.error ? c.error : "") << c.text;
  }
}

TEST(FenTest, DiagramText) {
  // The fields after the placement come first, then the ranks from the eighth down to the first,
  // with no line break after the last.
  const std::string expected =
      "w KQkq - 0 1\n"
      "r n b q k b n r\n"
      "p p p p p p p p\n"
      ". . . . . . . .\n"
      ". . . . . . . .\n"
      ". . . . . . . .\n"
      ". . . . . . . .\n"
      "P P P P P P P P\n"
      "R N B Q K B N R";
  EXPECT_EQ(Board().to_string(), expected);
  std::ostringstream out;
  out << Board();
  EXPECT_EQ(out.str(), expected);
  // Values other than the defaults in the heading, and a single pawn to fix the orientation: e4
  // must appear in the fifth row of the board, fifth column.
  EXPECT_EQ(fen("4k3/8/8/8/4P3/8/8/4K3 b - e3 5 9").to_string(),
            "b - e3 5 9\n"
            ". . . . k . . .\n"
            ". . . . . . . .\n"
            ". . . . . . . .\n"
            ". . . . . . . .\n"
            ". . . . P . . .\n"
            ". . . . . . . .\n"
            ". . . . . . . .\n"
            ". . . . K . . .");
}

TEST(FenTest, SplitEpd) {
  // Blanks, tabs, line ends and semicolons separate fields, and a run of them yields no empty
  // field. Quotes are removed but protect the separators inside them, and they join with the text
  // they touch: ab"c d"ef is the one field abc def. A quote left open runs to the end of the text
  // without an error.
  const struct {
    std::string text;
    string_vector fields;
  } cases[] = {
      {"", {}},
      {"  \t ;; ", {}},
      {"a  b", {"a", "b"}},
      {"a b;", {"a", "b"}},
      {"\tx\r\n", {"x"}},
      {"a;b; c", {"a", "b", "c"}},
      {"id \"two words; and more\" ;", {"id", "two words; and more"}},
      {"ab\"c d\"ef g", {"abc def", "g"}},
      {"\"\" x", {"x"}},
      {"unterminated \"quote ; here", {"unterminated", "quote ; here"}},
      {"8/8 w KQkq - ;D1 20 ;D2 400", {"8/8", "w", "KQkq", "-", "D1", "20", "D2", "400"}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokenize(c.text), c.fields) << c.text;
}

TEST(FenTest, SquareNames) {
  EXPECT_EQ(square_name(0), "a1");
  // 28 is 3 * 8 + 4, the fifth file on the fourth rank; the two corners fix both ends of the
  // numbering.
  EXPECT_EQ(square_name(28), "e4");
  EXPECT_EQ(square_name(63), "h8");
  EXPECT_EQ(digit_value('0'), 0);
  EXPECT_EQ(digit_value('7'), 7);
}

}  // namespace
