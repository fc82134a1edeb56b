// The PGN reader: trimming, the move-text scanner on its own, tag pairs, whole games with
// their errors and states, and every game of the real collections.
#include "notation/pgn.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pgn_fixture.h"

namespace {

TEST(PgnTrim, RemovesBlanksAtBothEndsOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {" \t\r\n", ""},     {"  Event  ", "Event"},
      {"\tA B\r\n", "A B"}, {"x", "x"},        {"\v x \f", "\v x \f"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim(text), trimmed) << "[" << text << "]";
}

// The scanner alone: each token it hands out as M:text (move or glyph) or R:text (result),
// then END. Move numbers, comments and variations never appear.
TEST(PgnScanner, TokensOfMoveText) {
  const std::pair<const char*, const char*> cases[] = {
      {"1. e4 e5 2. Nf3 1-0", "M:e4 M:e5 M:Nf3 R:1-0 END"},
      {"1.e4 e5 2.Nf3", "M:e4 M:e5 M:Nf3 END"},
      {"1... e5 12...Qxe4+ 0-1", "M:e5 M:Qxe4+ R:0-1 END"},
      {"123. a3 1/2-1/2", "M:a3 R:1/2-1/2 END"},
      {"e4 {a (comment) 1-0} e5", "M:e4 M:e5 END"},
      {"e4 (1. d4 (1. c4 c5) d5) e5 (e6) *", "M:e4 M:e5 R:* END"},
      {"e4 ! ?? $1 +/- Nf3!?", "M:e4 M:! M:?? M:$1 M:+/- M:Nf3!? END"},
      {"e4 0-1", "M:e4 R:0-1 END"},
      {"1-0", "R:1-0 END"},
      {"e4 1/2", "M:e4 R:1/2 END"},
      {"e4 (d4 (c4)", "M:e4 END"},
      {"e4 {never closed", "M:e4 END"},
      {"e4 7", "M:e4 END"},
      {"\r\n\te4\r\n", "M:e4 END"},
      {"", "END"},
  };
  for (const auto& [text, expected] : cases) {
    Temp_PGN file(text);
    PGN_Reader reader;
    reader.open(file.path());
    std::string seen, token;
    for (int guard = 0; guard < 100; ++guard) {
      PGN_Reader::Token_Kind kind = reader.next_token(token);
      if (!seen.empty()) seen += ' ';
      if (kind == PGN_Reader::TOKEN_END) {
        seen += "END";
        break;
      }
      seen += (kind == PGN_Reader::TOKEN_MOVE ? "M:" : "R:") + token;
    }
    EXPECT_EQ(seen, expected) << "text: " << text;
  }
}

TEST(PgnScanner, TagPairs) {
  struct Case {
    const char* text;
    std::map<std::string, std::string> tags;
    int state;
    const char* rest;  // the next token after the tags
  };
  const Case cases[] = {
      {"[Event \"Casual\"]\n[Site \"Here\"]\n1. e4", {{"Event", "Casual"}, {"Site", "Here"}},
       PGN_OK, "e4"},
      {"[Event \"  Padded  \"  ]\n[Round   \" 3\"]e4",
       {{"Event", "Padded"}, {"Round", "3"}}, PGN_OK, "e4"},
      {"[Site \"a\"]\n[Site \"b\"]\ne4", {{"Site", "b"}}, PGN_OK, "e4"},
      {"[Event \"a]b\"] e4", {{"Event", "a]b"}}, PGN_OK, "e4"},
      {"[Event unquoted value ] e4", {{"Event", "unquoted value"}}, PGN_OK, "e4"},
      {"[Event \"x\"] {between} [Site \"y\"] e4", {{"Event", "x"}, {"Site", "y"}}, PGN_OK,
       "e4"},
      {"[Event \"x\"]\n[Site \"y", {{"Event", "x"}}, PGN_FAILED, ""},
      {"[Event \"x\"]\n[Site", {{"Event", "x"}}, PGN_FAILED, ""},
      {"e4", {}, PGN_OK, "e4"},
  };
  for (const Case& c : cases) {
    Temp_PGN file(c.text);
    PGN_Reader reader;
    reader.open(file.path());
    PGN_Game game;
    reader.read_tags(game);
    EXPECT_EQ(game.tags, c.tags) << c.text;
    EXPECT_EQ(reader.state, c.state) << c.text;
    std::string token;
    PGN_Reader::Token_Kind kind = reader.next_token(token);
    EXPECT_EQ(kind == PGN_Reader::TOKEN_END ? "" : token, std::string(c.rest)) << c.text;
  }
}

// One read_game call: what it returns and the state afterwards.
struct Expected_Read {
  const char* moves;  // coordinate text separated by blanks
  std::map<std::string, std::string> tags;
  bool has_result;
  Color result;
  int state;
  const char* error;  // expected on standard error ("" for nothing)
};

struct Game_Case {
  const char* name;
  const char* text;
  std::vector<Expected_Read> reads;  // followed by one read that must end with PGN_END
};

const char* const BAD_CASTLING =
    "[Event \"First\"]\n[White \"A\"]\n\n1. e4 e5 2. O-O Nc6 1-0\n\n"
    "[Event \"Second\"]\n\n1. d4 d5 2. c4 0-1\n";

TEST(PgnReader, GamesStatesAndErrors) {
  const Game_Case cases[] = {
      {"two games, a castling the first position does not allow",
       BAD_CASTLING,
       {{"e2e4 e7e5", {{"Event", "First"}, {"White", "A"}}, false, NULL_COLOR, PGN_RESYNC,
         "Parse error reading PGN:Got bad move: O-O\n"},
        {"d2d4 d7d5 c2c4", {{"Event", "Second"}}, true, BLACK, PGN_OK, ""}}},
      {"asterisk result",
       "[Event \"Open\"]\n1. e4 *\n",
       {{"e2e4", {{"Event", "Open"}}, false, NULL_COLOR, PGN_RESYNC,
         "Parse error reading PGN:Bad result string: *\n"}}},
      {"result text that is no result",
       "1. e4 1-1 [Event \"Next\"] 1. d4 1/2-1/2",
       {{"e2e4", {}, false, NULL_COLOR, PGN_RESYNC,
         "Parse error reading PGN:Bad result string: 1-1\n"},
        {"d2d4", {{"Event", "Next"}}, true, NULL_COLOR, PGN_OK, ""}}},
      {"padded tag values",
       "[White \"  Anna \" ]\n[Black\t\"Bo\"\t]\n1. e4 1-0\n",
       {{"e2e4", {{"White", "Anna"}, {"Black", "Bo"}}, true, WHITE, PGN_OK, ""}}},
      {"move numbers in every form",
       "1. e4 e5 2.Nf3 2... Nc6 3.Bb5 3...a6 1/2-1/2\n",
       {{"e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", {}, true, NULL_COLOR, PGN_OK, ""}}},
      {"comments, nested variations and glyphs",
       "{before} [Event \"C\"] {after tags}\n"
       "1. e4 {best (by test} e5 (1... c5 2. Nf3 (2. c3 d5) d6) 2. Nf3 ! Nc6 +/- "
       "3. Bb5!? {x} a6?? 0-1\n",
       {{"e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", {{"Event", "C"}}, true, BLACK, PGN_OK, ""}}},
      {"a FEN tag sets the starting position",
       "[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n1. O-O Kd7 2. Rd1+ 1-0\n",
       {{"e1g1 e8d7 f1d1", {{"FEN", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"}}, true, WHITE, PGN_OK,
         ""}}},
      {"a FEN tag that the FEN reader refuses",
       "[FEN \"4k3/8/8/8/8/8/8/4X2R w - - 0 1\"]\n1. Rh8# 1-0\n\n[Event \"After\"]\n1. e4 0-1",
       {{"", {{"FEN", "4k3/8/8/8/8/8/8/4X2R w - - 0 1"}}, false, NULL_COLOR, PGN_RESYNC,
         "Parse error reading PGN:"},
        {"e2e4", {{"Event", "After"}}, true, BLACK, PGN_OK, ""}}},
      {"a FEN tag without a king",
       "[FEN \"8/8/8/8/8/8/8/R7 w - - 0 1\"]\n1. Ra2 1-0\n",
       {{"", {{"FEN", "8/8/8/8/8/8/8/R7 w - - 0 1"}}, false, NULL_COLOR, PGN_RESYNC,
         "Parse error reading PGN:"}}},
      {"end of file right after the result",
       "1. e4 e5 0-1",
       {{"e2e4 e7e5", {}, true, BLACK, PGN_OK, ""}}},
      {"end of file inside the move text",
       "[Event \"Cut\"]\n1. e4 e5 2. Nf3",
       {{"e2e4 e7e5 g1f3", {{"Event", "Cut"}}, false, NULL_COLOR, PGN_OK, ""}}},
      {"end of file inside a tag",
       "[Event \"Cut\"]\n[Site \"some",
       {{"", {{"Event", "Cut"}}, false, NULL_COLOR, PGN_FAILED, ""}}},
      {"end of file after the tags",
       "[Event \"Only tags\"]\n\n",
       {{"", {{"Event", "Only tags"}}, false, NULL_COLOR, PGN_FAILED, ""}}},
      {"resynchronisation skips the rest of an abandoned game",
       "1. e4 e5 2. Qxf7 (2. Nf3) Nc6 1-0\n[Event \"Two\"]\n1. d4 1-0\n",
       {{"e2e4 e7e5", {}, false, NULL_COLOR, PGN_RESYNC,
         "Parse error reading PGN:from_san: failed parsing Qxf7\n"},
        {"d2d4", {{"Event", "Two"}}, true, WHITE, PGN_OK, ""}}},
      {"an abandoned last game leaves nothing to read",
       "1. e4 e5 2. Ke3 1-0\n",
       {{"e2e4 e7e5", {}, false, NULL_COLOR, PGN_RESYNC,
         "Parse error reading PGN:from_san: failed parsing Ke3\n"}}},
      {"a numeric glyph abandons the game",
       "1. e4 $1 e5 1-0\n",
       {{"e2e4", {}, false, NULL_COLOR, PGN_RESYNC,
         "Parse error reading PGN:from_san: failed parsing $1\n"}}},
      {"a promotion written without its piece",
       "[FEN \"8/4P3/8/8/8/8/k7/4K3 w - - 0 1\"]\n1. e8 Kb2 1-0\n",
       {{"", {{"FEN", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1"}}, false, NULL_COLOR, PGN_RESYNC,
         "Parse error reading PGN:"}}},
      {"promotions, en passant and castling",
       "[FEN \"r3k2r/6P1/8/3pP3/8/8/8/4K2R w Kq d6 0 1\"]\n"
       "1. exd6 O-O-O 2. gxh8=N Kb8 3. O-O 1/2-1/2",
       {{"e5d6 e8c8 g7h8n c8b8 e1g1",
         {{"FEN", "r3k2r/6P1/8/3pP3/8/8/8/4K2R w Kq d6 0 1"}}, true, NULL_COLOR, PGN_OK, ""}}},
      {"blank file", " \n\n{only a comment}\n", {}},
  };
  for (const Game_Case& c : cases) {
    SCOPED_TRACE(c.name);
    Temp_PGN file(c.text);
    PGN_Reader reader;
    reader.open(file.path());
    ASSERT_EQ(reader.state, PGN_OK);
    PGN_Game game;
    for (const Expected_Read& e : c.reads) {
      Capture_Stderr err;
      reader.read_game(game);
      EXPECT_EQ(coordinate_text(game.moves), e.moves);
      EXPECT_EQ(game.tags, e.tags);
      EXPECT_EQ(game.has_result, e.has_result);
      if (e.has_result) {
        EXPECT_EQ(game.result, e.result);
      }
      EXPECT_EQ(reader.state, e.state);
      const std::string text = err.text();
      if (*e.error == 0) {
        EXPECT_EQ(text, "");
      } else {
        EXPECT_NE(text.find(e.error), std::string::npos) << text;
      }
    }
    reader.read_game(game);
    EXPECT_EQ(reader.state, PGN_END);
    EXPECT_TRUE(game.moves.empty());
    EXPECT_TRUE(game.tags.empty());
    // Reading on past the end stays at the end.
    reader.read_game(game);
    EXPECT_EQ(reader.state, PGN_END);
    reader.close();
  }
}

TEST(PgnReader, ReadGameKeepsTheResultFieldButClearsTheRest) {
  Temp_PGN file("[Event \"A\"] 1. e4 0-1 [Event \"B\"] 1. d4");
  PGN_Reader reader;
  reader.open(file.path());
  PGN_Game game;
  reader.read_game(game);
  EXPECT_TRUE(game.has_result);
  EXPECT_EQ(game.result, BLACK);
  reader.read_game(game);
  EXPECT_EQ(coordinate_text(game.moves), "d2d4");
  EXPECT_EQ(game.tags.size(), 1u);
  EXPECT_FALSE(game.has_result);
  EXPECT_EQ(game.result, BLACK);
}

TEST(PgnReader, FileThatCannotBeOpenedEndsAtOnce) {
  PGN_Reader fresh;
  EXPECT_EQ(fresh.state, PGN_OK);
  PGN_Game game;
  // A reader without a file has nothing to read.
  fresh.read_game(game);
  EXPECT_EQ(fresh.state, PGN_END);

  PGN_Reader reader;
  Capture_Stderr err;
  reader.open("/nonexistent/korvane/none.pgn");
  EXPECT_EQ(reader.state, PGN_FAILED);
  EXPECT_NE(err.text().find("/nonexistent/korvane/none.pgn"), std::string::npos);
  reader.read_game(game);
  EXPECT_EQ(reader.state, PGN_END);
  EXPECT_TRUE(game.moves.empty());
}

// Every game of the real collections reads with its result; the counts of games, results
// and plies were taken independently from the files' text.
TEST(PgnReader, RealCollectionsReadCompletely) {
  struct Collection {
    const char* file;
    int games, white_wins, black_wins, draws;
    long plies;
  };
  const Collection collections[] = {
      {"lichess-blitz-47.pgn", 47, 22, 24, 1, 2770},
      {"lichess-blitz-438.pgn", 438, 204, 215, 19, 28538},
  };
  for (const Collection& c : collections) {
    SCOPED_TRACE(c.file);
    PGN_Reader reader;
    reader.open(std::string(KORVANE_DATA_DIR) + "/" + c.file);
    ASSERT_EQ(reader.state, PGN_OK);
    Capture_Stderr err;
    PGN_Game game;
    int games = 0, results[3] = {0, 0, 0};
    long plies = 0;
    for (;;) {
      reader.read_game(game);
      if (reader.state == PGN_END) break;
      ASSERT_EQ(reader.state, PGN_OK) << "game " << games + 1;
      ASSERT_TRUE(game.has_result) << "game " << games + 1;
      ++games;
      ++results[game.result + 1];
      plies += long(game.moves.size());
      // The recorded result tag agrees with the result token.
      const char* token = game.result == WHITE ? "1-0" : game.result == BLACK ? "0-1" : "1/2-1/2";
      EXPECT_EQ(game.tags["Result"], token);
    }
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(games, c.games);
    EXPECT_EQ(results[WHITE + 1], c.white_wins);
    EXPECT_EQ(results[BLACK + 1], c.black_wins);
    EXPECT_EQ(results[0], c.draws);
    EXPECT_EQ(plies, c.plies);
  }
}

}  // namespace
