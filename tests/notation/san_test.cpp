// Coordinate notation and SAN, written and read against positions built from FEN.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "board/board.h"
#include "notation/notation.h"

namespace {

Board position(const std::string& fen) { return Board::from_fen(fen, false); }

// The generator's move with the from, to and promotion of the coordinate text, so that
// capture and en-passant fields are those of the move list.
Move generated(const Board& b, const std::string& calg) {
  Move wanted = b.from_calg(calg);
  Move_Vector moves(b);
  for (int i = 0; i < moves.count; i++)
    if (moves.moves[i] == wanted) return moves.moves[i];
  ADD_FAILURE() << calg << " is not in the move list of " << b.to_fen();
  return NULL_MOVE;
}

std::string thrown_by_from_san(const Board& b, const std::string& text, std::string* report) {
  testing::internal::CaptureStderr();
  std::string thrown = "(nothing thrown)";
  try {
    b.from_san(text);
  } catch (const std::string& error) {
    thrown = error;
  }
  *report = testing::internal::GetCapturedStderr();
  return thrown;
}

const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct San_Case {
  const char* fen;
  const char* calg;
  const char* san;
};

const San_Case SAN_CASES[] = {
    {START, "g1f3", "Nf3"},
    {START, "e2e4", "e4"},
    // Promotions: a push by the only pawn that reaches the square, a capture.
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", "e8=Q"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8n", "e8=N"},
    {"4r3/3P4/8/8/8/8/k7/4K3 w - - 0 1", "d7e8q", "dxe8=Q"},
    // Disambiguation by file, by rank, by both, and the rank alone when the file is shared.
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
    {"4k3/8/8/2N5/8/2N3N1/8/4K3 w - - 0 1", "c3e4", "Nc3e4"},
    {"4k3/8/8/2N5/8/2N3N1/8/4K3 w - - 0 1", "g3e4", "Nge4"},
    {"4k3/8/8/2N5/8/2N3N1/8/4K3 w - - 0 1", "c5e4", "N5e4"},
    // A knight pinned to its king still counts as a twin; its own move is illegal.
    {"4k3/8/8/b7/8/8/3N3N/4K3 w - - 0 1", "h2f3", "Nhf3"},
    {"4k3/8/8/b7/8/8/3N3N/4K3 w - - 0 1", "d2f3", "Ndf3 <illegal>"},
    // Pawn captures always show the file; quiet pawn moves do not.
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4e5", "e5"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
    // Check, mate, and a stalemating move that gets no mark.
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+"},
    {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8#"},
    {"k7/8/8/2Q5/8/8/8/4K3 w - - 0 1", "c5b6", "Qb6"},
    {"4k3/8/8/8/8/8/4q3/R3K3 w - - 0 1", "e1e2", "Kxe2"},
    // Castling, also when it gives check, for both colours.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O"},
    // Black pieces and a Black capture-promotion with check.
    {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1q", "bxa1=Q+"},
};

TEST(SanTest, WritesTheTableOfMoves) {
  for (const San_Case& c : SAN_CASES) {
    Board b = position(c.fen);
    EXPECT_EQ(b.to_san(generated(b, c.calg)), c.san) << c.fen << " " << c.calg;
  }
}

TEST(SanTest, ReadsBackWhatItWrites) {
  for (const San_Case& c : SAN_CASES) {
    std::string san = c.san;
    if (san.find('<') != std::string::npos) continue;
    Board b = position(c.fen);
    Move m = b.from_san(san);
    EXPECT_EQ(b.to_calg(m), c.calg) << c.fen << " " << san;
    EXPECT_EQ(m.word(), generated(b, c.calg).word()) << c.fen << " " << san;
  }
}

// Every legal move of the suite's positions and of the positions one move later is
// written and read back to the same move: the written text must single out its move among
// the legal ones, and only refused moves (castling apart) carry the illegal marker. Where
// the text names the origin of a piece move, the text without it must be refused exactly
// when another legal move of the same kind reaches the same square.
TEST(SanTest, RoundTripOverThePerftSuite) {
  std::ifstream suite(std::string(KORVANE_DATA_DIR) + "/perftsuite.epd");
  ASSERT_TRUE(suite) << "cannot open perftsuite.epd";
  std::string line;
  int checked = 0, ambiguous = 0;
  auto legal_twin = [](const Board& b, const Move& m) {
    Move_Vector moves(b);
    for (int i = 0; i < moves.count; i++) {
      const Move& other = moves.moves[i];
      Board after = b;
      if (other.kind == m.kind && other.to == m.to && other.from != m.from && after.apply(other))
        return true;
    }
    return false;
  };
  auto check_all = [&](const Board& b, auto&& recurse, int depth) -> void {
    Move_Vector moves(b);
    for (int i = 0; i < moves.count; i++) {
      const Move m = moves.moves[i];
      Board after = b;
      const bool legal = after.apply(m);
      const std::string san = b.to_san(m);
      // Castling is written before the move is tried, so it never carries the marker.
      const bool castling = san.rfind("O-O", 0) == 0;
      if (!castling) {
        EXPECT_EQ(san.find(" <illegal>") != std::string::npos, !legal) << b.to_fen() << " " << san;
      }
      if (!legal) continue;
      EXPECT_EQ(b.from_san(san).word(), m.word()) << b.to_fen() << " " << san;
      checked++;
      const std::string bare =
          std::string(1, to_char(m.kind)) + (m.capture != NULL_KIND ? "x" : "") + square_name(m.to);
      if (m.kind != PAWN && !castling && san.compare(0, bare.size(), bare) != 0) {
        if (legal_twin(b, m)) {
          EXPECT_THROW(b.from_san(bare), std::string) << b.to_fen() << " " << bare;
          ambiguous++;
        } else {
          EXPECT_EQ(b.from_san(bare).word(), m.word()) << b.to_fen() << " " << bare;
        }
      }
      if (depth > 1) recurse(after, recurse, depth - 1);
    }
  };
  testing::internal::CaptureStderr();  // the reports of the refused texts
  while (std::getline(suite, line)) {
    string_vector fields = tokenize(line);
    if (fields.size() < 4) continue;
    check_all(Board::from_fen(string_vector(fields.begin(), fields.begin() + 4), true), check_all,
              2);
  }
  testing::internal::GetCapturedStderr();
  EXPECT_GT(checked, 10000);
  EXPECT_GT(ambiguous, 0) << "the suite's positions no longer hold twins that need telling apart";
}

TEST(SanTest, SpecialMoves) {
  Board start = position(START);
  EXPECT_EQ(start.to_san(NULL_MOVE), "<null>");
  EXPECT_EQ(start.to_san(start.from_calg("e4e5")), "<san?>") << "a move from an empty square";
}

struct Read_Case {
  const char* fen;
  const char* text;
  const char* calg;
};

const char* KNIGHT_TAKES_F3 = "4k3/8/8/8/8/5p2/8/4K1N1 w - - 0 1";

const Read_Case READ_CASES[] = {
    {START, "Nf3", "g1f3"},
    {START, "Ng1f3", "g1f3"},
    {START, "N1f3", "g1f3"},
    {START, "Ngf3", "g1f3"},
    {START, "Nf3+", "g1f3"},
    {START, "Nf3!?", "g1f3"},
    {START, "Pe4", "e2e4"},
    {START, "e4", "e2e4"},
    {START, "e2e4", "e2e4"},
    {KNIGHT_TAKES_F3, "Nxf3", "g1f3"},
    {KNIGHT_TAKES_F3, "Nf3", "g1f3"},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5"},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "ed5", "e4d5"},
    // The first legal promotion is found, then given the named piece, in either case.
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=N", "e7e8n"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=q", "e7e8q"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=R+", "e7e8r"},
    // Castling, with a mark after it, for the side to move.
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O+", "e1g1"},
    // An illegal twin is passed over: the pinned knight on d2 cannot go to f3.
    {"4k3/8/8/b7/8/8/3N3N/4K3 w - - 0 1", "Nf3", "h2f3"},
    // Twins told apart by the origin given, and a promotion that only one pawn can make.
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", "b1d2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "N3d2", "f3d2"},
    {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rhf1", "h1f1"},
    {"4k3/8/8/8/8/8/8/1N3NK1 w - - 0 1", "Nfd2", "f1d2"},
    {"4k3/8/8/2N5/8/2N3N1/8/4K3 w - - 0 1", "Nc3e4", "c3e4"},
    {"4r3/3P1P2/8/8/8/8/k7/7K w - - 0 1", "fxe8=N", "f7e8n"},
    {"4r3/3P1P2/8/8/8/8/k7/7K w - - 0 1", "d8=Q", "d7d8q"},
};

TEST(SanTest, ReadsTheAcceptedForms) {
  for (const Read_Case& c : READ_CASES) {
    Board b = position(c.fen);
    EXPECT_EQ(b.to_calg(b.from_san(c.text)), c.calg) << c.fen << " " << c.text;
  }
}

TEST(SanTest, EnPassantIsTheGeneratorsMove) {
  Board b = position("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  Move m = b.from_san("exd6");
  EXPECT_EQ(m.from, 36u);
  EXPECT_EQ(m.to, 43u);
  EXPECT_EQ(m.capture, PAWN);
  EXPECT_EQ(m.en_passant, 1u);
}

struct Refused_Case {
  const char* fen;
  const char* text;
};

const Refused_Case REFUSED_CASES[] = {
    {START, ""},
    {START, "N"},
    {START, "Nf6"},                                  // no knight reaches it
    {START, "Nxf3"},                                 // capture mark on a quiet move
    {START, "e5"},                                   // no pawn reaches it
    {START, "0-0"},                                  // castling is written with the letter O
    {START, "O-O"},                                  // no right to castle through own pieces
    {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O"},    // rights gone
    {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O-O"},  // rights gone
    {"4k3/8/8/8/8/5r2/8/R3K2R w KQ - 0 1", "O-O"},   // passes an attacked square
    {"4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", "O-O"},       // rights without the rook
    {"4k3/8/8/8/8/8/8/R5KR w KQ - 0 1", "O-O-O"},    // rights without the king on e1
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8"},        // promotion piece missing
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8="},       // text ends at "="
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=K"},      // a pawn never becomes a king
    {START, "Nf3=Q"},                                // only a promotion takes a piece
    {"4k3/8/8/b7/8/8/3N4/4K3 w - - 0 1", "Nf3"},     // the only knight is pinned
    // More than one legal move fits: the text names too little of the origin.
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2"},
    {"4k3/8/8/8/8/8/8/1N3NK1 w - - 0 1", "N1d2"},  // both knights stand on rank 1
    {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rf1"},
    {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "R1f1"},
    {"4k3/8/8/2N5/8/2N3N1/8/4K3 w - - 0 1", "Nce4"},  // two knights on the c-file
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "xd5"},   // either pawn takes
    {"4r3/3P1P2/8/8/8/8/k7/7K w - - 0 1", "xe8=Q"},   // either pawn takes and promotes
    {"4k3/8/8/8/8/8/4K3/R4n1R w - - 0 1", "Rxf1"},
};

TEST(SanTest, RefusesWithTheReport) {
  for (const Refused_Case& c : REFUSED_CASES) {
    Board b = position(c.fen);
    std::string report;
    std::string thrown = thrown_by_from_san(b, c.text, &report);
    EXPECT_EQ(thrown, std::string("from_san: failed parsing ") + c.text) << c.fen;
    EXPECT_EQ(report,
              std::string("Error parsing a SAN string: ") + c.text + "\n" + b.to_string() + "\n")
        << c.fen;
  }
}

TEST(SanTest, UnknownPieceLettersThrowWithoutReport) {
  for (const char* text : {"Xf3", "e8=X"}) {
    Board b = position(text[0] == 'X' ? START : "8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    std::string report;
    EXPECT_EQ(thrown_by_from_san(b, text, &report), "Failure in to_kind") << text;
    EXPECT_EQ(report, "") << text;
  }
}

// Text made of the characters of move notation, of random length, read in positions with
// castling, en passant and promotions at hand: the SAN reader answers with a legal move
// whose promotion fits it, or with an error text; the coordinate reader never reads past
// the end of its text nor names a square off the board.
TEST(SanTest, ArbitraryTextGivesALegalMoveOrAnErrorText) {
  const char* fens[] = {
      START,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq - 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
  };
  const std::string alphabet = "abcdefghi0123456789xX=+#-OPRNBQKpnbrqk ";
  std::mt19937 random(20261221);
  int moves = 0, refusals = 0;
  testing::internal::CaptureStderr();
  for (const char* fen : fens) {
    Board b = position(fen);
    for (int trial = 0; trial < 4000; trial++) {
      // Mostly the shape of SAN with each part present or not, sometimes any characters.
      std::string text;
      if (random() % 4 == 0) {
        for (int n = int(random() % 7); n > 0; n--) text += alphabet[random() % alphabet.size()];
      } else {
        auto pick = [&](std::initializer_list<const char*> parts) {
          text += parts.begin()[random() % parts.size()];
        };
        pick({"", "", "N", "B", "R", "Q", "K", "P", "O-O", "O-O-O"});
        pick({"", "", "a", "b", "c", "d", "e", "f", "g", "h"});
        pick({"", "", "", "1", "2", "4", "5", "7", "8"});
        pick({"", "", "x"});
        pick({"", "a", "b", "c", "d", "e", "f", "g", "h"});
        pick({"", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
        pick({"", "", "", "=Q", "=N", "=", "=K", "=P", "=x"});
        pick({"", "", "+", "#", "!?"});
      }
      try {
        Move m = b.from_san(text);
        Board after = b;
        EXPECT_TRUE(after.apply(m)) << fen << " " << text;
        EXPECT_EQ(m.promote != NULL_KIND, m.kind == PAWN && (m.to < 8 || m.to >= 56))
            << fen << " " << text;
        moves++;
      } catch (const std::string&) {
        refusals++;
      }
      try {
        Move m = b.from_calg(text);
        EXPECT_GE(text.size(), 4u) << text;
        EXPECT_EQ(b.to_calg(m).substr(0, 4), text.substr(0, 4)) << text;
      } catch (const std::string&) {}
    }
  }
  testing::internal::GetCapturedStderr();
  EXPECT_GT(moves, 0);
  EXPECT_GT(refusals, 0);
}

TEST(CalgTest, ReadsAndWrites) {
  Board start = position(START);
  Move castle = start.from_calg("e1g1");
  EXPECT_EQ(castle.kind, KING);
  EXPECT_EQ(castle.from, 4u);
  EXPECT_EQ(castle.to, 6u);
  EXPECT_EQ(castle.color, WHITE);
  EXPECT_EQ(start.to_calg(castle), "e1g1");

  Move push = start.from_calg("e2e4q");
  EXPECT_EQ(push.kind, PAWN);
  EXPECT_EQ(push.promote, QUEEN) << "the fifth character is read for every pawn move";
  EXPECT_EQ(start.from_calg("g1f3q").promote, NULL_KIND) << "ignored for other pieces";

  Board seventh = position("8/4P1P1/8/8/8/8/k7/4K3 w - - 0 1");
  EXPECT_EQ(seventh.from_calg("e7e8").promote, NULL_KIND);
  Move under = seventh.from_calg("g7g8N");
  EXPECT_EQ(under.promote, KNIGHT);
  EXPECT_EQ(seventh.to_calg(under), "g7g8n");

  Board black = position("4k3/8/8/8/3p4/8/8/4K3 b - - 0 1");
  Move capture = black.from_calg("d4e3");
  EXPECT_EQ(capture.color, BLACK);
  EXPECT_EQ(capture.en_passant, 1u) << "diagonal pawn move to an empty square";
  EXPECT_EQ(capture.capture, NULL_KIND);

  Board e4 = position("4k3/8/8/8/4n3/8/8/4KN2 w - - 0 1");
  EXPECT_EQ(e4.from_calg("f1e3").capture, NULL_KIND);
  EXPECT_EQ(position("4k3/8/8/8/8/4n3/8/4KN2 w - - 0 1").from_calg("f1e3").capture, KNIGHT);
}

TEST(CalgTest, RefusesShortAndOffBoardText) {
  Board start = position(START);
  for (const char* text : {"", "e", "e2e", "e2e9", "i2e4", "e0e4", "E2E4", "e2-e4", "22e4"}) {
    std::string thrown = "(nothing thrown)";
    try {
      start.from_calg(text);
    } catch (const std::string& error) {
      thrown = error;
    }
    EXPECT_EQ(thrown.rfind("from_calg: ", 0), 0u) << text << " gave " << thrown;
  }
  std::string thrown;
  try {
    start.from_calg("e3e4x");
  } catch (const std::string& error) {
    thrown = error;
  }
  EXPECT_EQ(thrown, "") << "e3 is empty, so the fifth character is not read";
}

}  // namespace
