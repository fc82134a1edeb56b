// The PGN reader: trimming, the move-text scanner on its own, tag pairs, whole games with
// their errors and states, and every game of the real collections.
#include "notation/pgn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ios>
#include <map>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "pgn_fixture.h"

namespace {

// The accepted blank set is space, tab, carriage return and newline. The last case pins its edge:
// vertical tab and form feed are no blanks here, so "\v x \f" comes back unchanged, with its inner
// spaces too.
TEST(PgnTrim, RemovesBlanksAtBothEndsOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},   {" \t\r\n", ""},        {"  Event  ", "Event"}, {"\tA B\r\n", "A B"},
      {"x", "x"}, {"\v x \f", "\v x \f"},
  };
  // The brackets in the failure message make leading and trailing blanks of the input visible.
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim(text), trimmed) << "[" << text << "]";
}

// The scanner alone: each token it hands out as M:text (move or glyph) or R:text (result),
// then END. Move numbers, comments and variations never appear.
TEST(PgnScanner, TokensOfMoveText) {
  // The scanner sorts by shape and leaves judgement to read_game: "*" and the bare "1/2" come out
  // as results although neither is accepted as one there. A glyph glued to a move stays in its
  // token ("Nf3!?"), while one standing apart becomes a token of its own. An unclosed comment or
  // variation swallows the rest of the text, so "e4 (d4 (c4)" yields only e4: the one closing
  // parenthesis ends the inner level, not the outer. A number at the very end, as in "e4 7", is
  // dropped like any move number.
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
    // Declared before the reader, the file outlives it and is removed only after the reader has
    // been destroyed.
    Temp_PGN file(text);
    PGN_Reader reader;
    reader.open(file.path());
    std::string seen, token;
    // The limit keeps a scanner that fails to report TOKEN_END from hanging the test: after 100
    // tokens the loop stops, "END" is missing from the text and the comparison fails. The longest
    // case needs seven calls.
    for (int guard = 0; guard < 100; ++guard) {
      PGN_Reader::Token_Kind kind = reader.next_token(token);
      // The blank goes in front of each part but the first, so empty input gives plain "END".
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

// Calls read_tags directly, without read_game, and then asks the scanner for one token. That token
// shows where the tag reading stopped: it must leave the first piece of move text unread, with
// "1." in the first case still skipped as a move number.
TEST(PgnScanner, TagPairs) {
  struct Case {
    const char* text;
    std::map<std::string, std::string> tags;
    int state;
    const char* rest;  // the next token after the tags
  };
  // Rules held by these cases: of two equal names the later value wins, a "]" inside quotes does
  // not close the tag, an unquoted value runs to the "]" and is trimmed, and a comment may stand
  // between tags. When the text ends inside a tag, that tag is not stored, the ones before it
  // stay, and the state is PGN_FAILED with no token left.
  const Case cases[] = {
      {"[Event \"Casual\"]\n[Site \"Here\"]\n1. e4",
       {{"Event", "Casual"}, {"Site", "Here"}},
       PGN_OK,
       "e4"},
      {"[Event \"  Padded  \"  ]\n[Round   \" 3\"]e4",
       {{"Event", "Padded"}, {"Round", "3"}},
       PGN_OK,
       "e4"},
      {"[Site \"a\"]\n[Site \"b\"]\ne4", {{"Site", "b"}}, PGN_OK, "e4"},
      {"[Event \"a]b\"] e4", {{"Event", "a]b"}}, PGN_OK, "e4"},
      {"[Event unquoted value ] e4", {{"Event", "unquoted value"}}, PGN_OK, "e4"},
      {"[Event \"x\"] {between} [Site \"y\"] e4", {{"Event", "x"}, {"Site", "y"}}, PGN_OK, "e4"},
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
    // At the end the content of token is left out of the comparison and an empty text takes its
    // place.
    EXPECT_EQ(kind == PGN_Reader::TOKEN_END ? "" : token, std::string(c.rest)) << c.text;
  }
}

// One read_game call: what it returns and the state afterwards.
struct Expected_Read {
  const char* moves;  // coordinate text separated by blanks
  std::map<std::string, std::string> tags;
  bool has_result;
  // Compared only when has_result is true. NULL_COLOR then means a draw; beside a false has_result
  // it is just a filler.
  Color result;
  int state;
  // Looked for anywhere in the captured text, so other output may surround it. The empty string is
  // stricter: nothing at all may have been written.
  const char* error;  // expected on standard error ("" for nothing)
};

// All reads of a case go through one reader and one PGN_Game, so their order matters: each entry
// starts from the state and the leftovers of the one before.
struct Game_Case {
  const char* name;
  const char* text;
  std::vector<Expected_Read> reads;  // followed by one read that must end with PGN_END
};

// White's knight and bishop still stand between king and rook, so O-O fails at move 2. The two
// plies before it are kept, "Nc6 1-0" is discarded, and the next read must start at the second
// Event tag.
const char* const BAD_CASTLING =
    "[Event \"First\"]\n[White \"A\"]\n\n1. e4 e5 2. O-O Nc6 1-0\n\n"
    "[Event \"Second\"]\n\n1. d4 d5 2. c4 0-1\n";

// Checks the state that each read leaves behind. PGN_RESYNC marks an abandoned game whose
// remaining text the next read skips; PGN_FAILED marks text that ended before any move text was
// reached; PGN_END means that there was no further game.
TEST(PgnReader, GamesStatesAndErrors) {
  // Some results worth tracing: after castling from the FEN position the rook stands on f1, so
  // "Rd1+" reads as f1d1, and "gxh8=N" becomes g7h8n with the promotion letter last. Text that
  // ends after "2. Nf3" still gives a game with PGN_OK, only without a result, whereas text ending
  // after the tags gives PGN_FAILED. A FEN that is refused abandons the game before its first move
  // but leaves the FEN tag in the map.
  const Game_Case cases[] = {
      {"two games, a castling the first position does not allow",
       BAD_CASTLING,
       {{"e2e4 e7e5",
         {{"Event", "First"}, {"White", "A"}},
         false,
         NULL_COLOR,
         PGN_RESYNC,
         "Parse error reading PGN:Got bad move: O-O\n"},
        {"d2d4 d7d5 c2c4", {{"Event", "Second"}}, true, BLACK, PGN_OK, ""}}},
      {"asterisk result",
       "[Event \"Open\"]\n1. e4 *\n",
       {{"e2e4",
         {{"Event", "Open"}},
         false,
         NULL_COLOR,
         PGN_RESYNC,
         "Parse error reading PGN:Bad result string: *\n"}}},
      {"result text that is no result",
       "1. e4 1-1 [Event \"Next\"] 1. d4 1/2-1/2",
       {{"e2e4",
         {},
         false,
         NULL_COLOR,
         PGN_RESYNC,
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
       {{"e1g1 e8d7 f1d1", {{"FEN", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"}}, true, WHITE, PGN_OK, ""}}},
      {"a FEN tag that the FEN reader refuses",
       "[FEN \"4k3/8/8/8/8/8/8/4X2R w - - 0 1\"]\n1. Rh8# 1-0\n\n[Event \"After\"]\n1. e4 0-1",
       {{"",
         {{"FEN", "4k3/8/8/8/8/8/8/4X2R w - - 0 1"}},
         false,
         NULL_COLOR,
         PGN_RESYNC,
         "Parse error reading PGN:"},
        {"e2e4", {{"Event", "After"}}, true, BLACK, PGN_OK, ""}}},
      {"a FEN tag without a king",
       "[FEN \"8/8/8/8/8/8/8/R7 w - - 0 1\"]\n1. Ra2 1-0\n",
       {{"",
         {{"FEN", "8/8/8/8/8/8/8/R7 w - - 0 1"}},
         false,
         NULL_COLOR,
         PGN_RESYNC,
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
       {{"e2e4 e7e5",
         {},
         false,
         NULL_COLOR,
         PGN_RESYNC,
         "Parse error reading PGN:from_san: failed parsing Qxf7\n"},
        {"d2d4", {{"Event", "Two"}}, true, WHITE, PGN_OK, ""}}},
      {"an abandoned last game leaves nothing to read",
       "1. e4 e5 2. Ke3 1-0\n",
       {{"e2e4 e7e5",
         {},
         false,
         NULL_COLOR,
         PGN_RESYNC,
         "Parse error reading PGN:from_san: failed parsing Ke3\n"}}},
      {"a numeric glyph abandons the game",
       "1. e4 $1 e5 1-0\n",
       {{"e2e4",
         {},
         false,
         NULL_COLOR,
         PGN_RESYNC,
         "Parse error reading PGN:from_san: failed parsing $1\n"}}},
      {"a promotion written without its piece",
       "[FEN \"8/4P3/8/8/8/8/k7/4K3 w - - 0 1\"]\n1. e8 Kb2 1-0\n",
       {{"",
         {{"FEN", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1"}},
         false,
         NULL_COLOR,
         PGN_RESYNC,
         "Parse error reading PGN:"}}},
      {"promotions, en passant and castling",
       "[FEN \"r3k2r/6P1/8/3pP3/8/8/8/4K2R w Kq d6 0 1\"]\n"
       "1. exd6 O-O-O 2. gxh8=N Kb8 3. O-O 1/2-1/2",
       {{"e5d6 e8c8 g7h8n c8b8 e1g1",
         {{"FEN", "r3k2r/6P1/8/3pP3/8/8/8/4K2R w Kq d6 0 1"}},
         true,
         NULL_COLOR,
         PGN_OK,
         ""}}},
      {"blank file", " \n\n{only a comment}\n", {}},
  };
  for (const Game_Case& c : cases) {
    SCOPED_TRACE(c.name);
    Temp_PGN file(c.text);
    PGN_Reader reader;
    reader.open(file.path());
    // A failed ASSERT leaves the whole test function, so the cases after it do not run either.
    ASSERT_EQ(reader.state, PGN_OK);
    PGN_Game game;
    for (const Expected_Read& e : c.reads) {
      // A fresh capture for each read ties the error text to that read alone. It ends with the
      // loop body, which gives std::cerr its old buffer back.
      Capture_Stderr err;
      reader.read_game(game);
      EXPECT_EQ(coordinate_text(game.moves), e.moves);
      EXPECT_EQ(game.tags, e.tags);
      EXPECT_EQ(game.has_result, e.has_result);
      // Without a result the field may still hold the colour of an earlier game, so there is
      // nothing to compare it with.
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
    // The game object still holds the last game here, so the empty moves and tags below prove that
    // a read which finds nothing clears them as well.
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

// The second game stops at the end of the file without a result token. has_result turns false, yet
// result keeps BLACK from the first game, so a caller has to look at has_result before using
// result.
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

// A scratch directory for paths that are no game file, removed again when the object goes.
class Scratch_Directory {
 public:
  // The process id keeps test programs running side by side apart. Within one process the name is
  // fixed, so only one such object may live at a time: a second would share the directory and lose
  // it when the first goes.
  Scratch_Directory()
      : path_(std::filesystem::temp_directory_path() /
              ("korvane_pgn_dir_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  // Takes the FIFO and the unreadable file along. Deleting an entry needs rights on the directory,
  // not on the file itself.
  ~Scratch_Directory() { std::filesystem::remove_all(path_); }
  // Only builds the path and creates nothing, which is why a name not used before serves as a
  // missing file.
  std::string operator/(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Every refusal is reported by open itself with the system's reason or a text of the same form.
// The read that follows moves the state from PGN_FAILED to PGN_END and adds no second message.
TEST(PgnReader, PathsThatAreNoGameFileAreRefusedOnOpening) {
  PGN_Reader fresh;
  EXPECT_EQ(fresh.state, PGN_OK);
  PGN_Game game;
  // A reader without a file has nothing to read.
  fresh.read_game(game);
  EXPECT_EQ(fresh.state, PGN_END);

  Scratch_Directory dir;
  const std::string fifo = dir / "pipe.pgn";
  // Checked with ASSERT because without the FIFO its case below would meet a missing file and
  // another reason.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = dir / "locked.pgn";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // next line takes the permissions away.
  std::ofstream(locked) << "1. e4 1-0\n";
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  struct Case {
    std::string path;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"/nonexistent/korvane/none.pgn", "No such file or directory"},
      {dir / "games", "No such file or directory"},
      {dir / ".", "Is a directory"},
      // A FIFO would block the open until a writer came; a device has no end.
      {fifo, "Not a regular file"},
      {"/dev/zero", "Not a regular file"},
      {"/dev/null", "Not a regular file"},
  };
  // Permissions do not apply to root.
  if (::geteuid() != 0) cases.push_back({locked, "Permission denied"});
  for (const Case& c : cases) {
    PGN_Reader reader;
    // Starts before open, since that call writes the message, and lasts over the read, so the
    // exact comparison below also covers anything the read would add.
    Capture_Stderr err;
    reader.open(c.path);
    EXPECT_EQ(reader.state, PGN_FAILED) << c.path;
    EXPECT_FALSE(reader.is_open());
    reader.read_game(game);
    EXPECT_EQ(reader.state, PGN_END) << c.path;
    EXPECT_TRUE(game.moves.empty());
    EXPECT_EQ(err.text(), "Could not open PGN file: " + c.path + ": " + c.reason + "\n");
  }
}

// A source that hands out its text and then fails the way a file buffer does when the
// system's read fails: errno set and std::ios_base::failure thrown.
class Failing_Source : public std::streambuf {
 public:
  // The whole text becomes the get area, so characters are served without a virtual call until it
  // is used up. The pointers lead into text_, which therefore has to stay unchanged and in place
  // while the buffer is in use.
  explicit Failing_Source(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Reached once the get area is exhausted, and again on every later attempt, as no new characters
  // are ever supplied. EIO is what produces "Input/output error" in the expected message.
  int_type underflow() override {
    errno = EIO;
    throw std::ios_base::failure("read failed");
  }

 private:
  std::string text_;
};

// A failing read counts as the end of the input: the games before it stay intact and the one in
// progress keeps what was already read. The reader drops its source by itself, as is_open shows
// without a call to close.
TEST(PgnReader, ReadErrorEndsTheReadingAndKeepsTheGamesBefore) {
  struct Case {
    const char* text;  // what is read before the failure
    const char* second_moves;
    int second_state;
  };
  const Case cases[] = {
      // In the move text: the game read so far, without a result.
      {"[Event \"A\"]\n1. e4 e5 1-0\n\n[Event \"B\"]\n1. d4 d5 2. c4", "d2d4 d7d5 c2c4", PGN_OK},
      // In a tag: as at the end of the file.
      {"[Event \"A\"]\n1. e4 e5 1-0\n\n[Event \"B\"]\n[Site \"some", "", PGN_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Failing_Source source(c.text);
    PGN_Reader reader;
    // This form of open reads from a buffer owned by the caller, which must live as long as the
    // reading goes on. The name serves the error message only.
    reader.open(source, "games.pgn");
    Capture_Stderr err;
    PGN_Game game;
    reader.read_game(game);
    EXPECT_EQ(reader.state, PGN_OK);
    EXPECT_EQ(coordinate_text(game.moves), "e2e4 e7e5");
    EXPECT_TRUE(game.has_result);
    // The first game ends at its result token, ahead of the failure, so nothing may be reported
    // yet.
    EXPECT_EQ(err.text(), "");
    reader.read_game(game);
    EXPECT_EQ(reader.state, c.second_state);
    EXPECT_EQ(coordinate_text(game.moves), c.second_moves);
    EXPECT_EQ(game.tags["Event"], "B");
    EXPECT_FALSE(game.has_result);
    EXPECT_FALSE(reader.is_open());
    reader.read_game(game);
    EXPECT_EQ(reader.state, PGN_END);
    reader.read_game(game);
    EXPECT_EQ(reader.state, PGN_END);
    // Compared after four reads in all: the failure is reported once, not again by the reads at
    // PGN_END.
    EXPECT_EQ(err.text(), "Could not read PGN file: games.pgn: Input/output error\n");
  }
}

TEST(PgnReader, FileWhoseReadsFailIsReportedOnce) {
  // A regular file by its type, whose first read fails with EIO.
  PGN_Reader reader;
  Capture_Stderr err;
  // Opening succeeds, so the state is still PGN_OK and the failure appears only in read_game. As
  // neither tag nor move came before it, that read ends in PGN_END, not PGN_FAILED.
  reader.open("/proc/self/mem");
  ASSERT_EQ(reader.state, PGN_OK);
  PGN_Game game;
  reader.read_game(game);
  EXPECT_EQ(reader.state, PGN_END);
  reader.read_game(game);
  EXPECT_EQ(reader.state, PGN_END);
  EXPECT_EQ(err.text(), "Could not read PGN file: /proc/self/mem: Input/output error\n");
}

// Forty characters are quoted whole. From the forty-first on the text is cut to forty and "..." is
// added, so an excerpt is at most 43 characters long, whatever the input.
TEST(PgnExcerpt, QuotesAShortPrefix) {
  const std::string forty(40, 'a');
  EXPECT_EQ(input_excerpt(""), "");
  EXPECT_EQ(input_excerpt("e4"), "e4");
  EXPECT_EQ(input_excerpt(forty), forty);
  EXPECT_EQ(input_excerpt(forty + "b"), forty + "...");
  EXPECT_EQ(input_excerpt(std::string(100000, 'c')), std::string(40, 'c') + "...");
}

std::string repeated(const std::string& text, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += text;
  return s;
}

// Each bound on its own game, followed by a game that must read as usual: at the bound the
// game reads, one past it the game is abandoned with an error that quotes a short prefix.
TEST(PgnBounds, EachBoundIsAnErrorOfItsGameOnly) {
  // Exactly at the bound of 256 bytes for tokens and tag names; one more "a" in the cases makes
  // 257.
  const std::string a256(256, 'a');
  const std::string excerpt_a = std::string(40, 'a') + "...";
  struct Case {
    const char* name;
    std::string text;
    const char* moves;  // kept of the bounded game
    std::string error;  // after "Parse error reading PGN:"; "" when the game reads
  };
  // The lengths are counted to hit each bound: "e4" and 254 exclamation marks make 256 bytes, "1-"
  // and 255 zeros make 257. Excerpts count the same way, as "1-" with 38 zeros or "O-O" with 37
  // plus signs gives 40. For tag values 8191 letters pass and 8192 are refused. The repeated T
  // tags fill just one map entry, so the bound of 1024 applies to pairs read, not to distinct
  // names.
  const Case cases[] = {
      {"a move token at the bound, read as a move", "1. e4" + std::string(254, '!') + " 1-0",
       "e2e4", ""},
      {"a move token at the bound that is no move", "1. e4 " + a256 + " 1-0", "e2e4",
       "from_san: failed parsing " + excerpt_a},
      {"a move token past the bound", "1. e4 " + a256 + "a 1-0", "e2e4",
       "Move text token longer than 256 bytes: " + excerpt_a},
      {"a result text past the bound", "1. e4 1-" + std::string(255, '0'), "e2e4",
       "Move text token longer than 256 bytes: 1-" + std::string(38, '0') + "..."},
      {"a result text at the bound that is no result", "1. e4 1-" + std::string(254, '0'), "e2e4",
       "Bad result string: 1-" + std::string(38, '0') + "..."},
      {"a tag name at the bound", "[" + a256 + " \"x\"]\n1. e4 1-0", "e2e4", ""},
      {"a tag name past the bound", "[" + a256 + "a \"x\"]\n1. e4 1-0", "",
       "Tag name longer than 256 bytes: " + excerpt_a},
      {"a tag value at the bound", "[Event \"" + std::string(8191, 'v') + "\"]\n1. e4 1-0", "e2e4",
       ""},
      {"a tag value past the bound", "[Event \"" + std::string(8192, 'v') + "\"]\n1. e4 1-0", "",
       "Tag value longer than 8192 bytes: " + std::string(40, 'v') + "..."},
      {"as many tag pairs as the bound", repeated("[T \"x\"]", 1024) + "\n1. e4 1-0", "e2e4", ""},
      {"more tag pairs than the bound", repeated("[T \"x\"]", 1025) + "\n1. e4 1-0", "",
       "More than 1024 tag pairs in one game"},
      {"a FEN tag quoted by its prefix",
       "[FEN \"8/8/8/8/8/8/8/R7 w - - 0 1 " + std::string(100, 'f') + "\"]\n1. Ra2 1-0", "",
       "Bad FEN position: 8/8/8/8/8/8/8/R7 w - - 0 1 " + std::string(13, 'f') + "..."},
      {"a bad move quoted by its prefix",
       "[FEN \"4k3/8/8/8/8/8/8/4K2R w - - 0 1\"]\n1. O-O" + std::string(60, '+') + " 1-0", "",
       "Got bad move: O-O" + std::string(37, '+') + "..."},
  };
  // Appended to every case. Its moves differ from those of the bounded games, so leftovers of an
  // abandoned game would show up in the second read.
  const char* const NEXT = "\n\n[Event \"next\"]\n1. d4 d5 0-1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Temp_PGN file(c.text + NEXT);
    PGN_Reader reader;
    reader.open(file.path());
    PGN_Game game;
    Capture_Stderr err;
    reader.read_game(game);
    EXPECT_EQ(coordinate_text(game.moves), c.moves);
    if (c.error.empty()) {
      EXPECT_EQ(reader.state, PGN_OK);
      EXPECT_TRUE(game.has_result);
      EXPECT_EQ(err.text(), "");
    } else {
      EXPECT_EQ(reader.state, PGN_RESYNC);
      EXPECT_FALSE(game.has_result);
      const std::string text = err.text();
      const std::string line = "Parse error reading PGN:" + c.error + "\n";
      // Guards the subtraction below: with a shorter text the unsigned difference would wrap round
      // and substr would throw.
      ASSERT_GE(text.size(), line.size());
      // Only the end of the output is compared, because a report of the SAN reader may come before
      // this line.
      EXPECT_EQ(text.substr(text.size() - line.size()), line);
      // The SAN reader's own report quotes no more than the excerpt either.
      EXPECT_LT(text.size(), 400u) << text;
    }
    reader.read_game(game);
    EXPECT_EQ(game.tags["Event"], "next");
    EXPECT_EQ(coordinate_text(game.moves), "d2d4 d7d5");
    EXPECT_TRUE(game.has_result);
    reader.read_game(game);
    EXPECT_EQ(reader.state, PGN_END);
  }
}

TEST(PgnBounds, MovesOfOneGame) {
  // Knights going back and forth: a legal game without end. At the bound it reads with its
  // result; one ply more and the game is abandoned with the plies up to the bound kept.
  const std::string cycle = "Nf3 Nf6 Ng1 Ng8 ";
  // Each cycle is four plies, so 65536 / 4 = 16384 cycles land exactly on the bound. This needs
  // PGN_MAX_MOVES to be a multiple of four; otherwise the first case would stay below the size
  // expected of both.
  const std::size_t cycles = PGN_MAX_MOVES / 4;
  const std::pair<std::string, bool> cases[] = {
      {repeated(cycle, cycles) + "1/2-1/2", true},
      {repeated(cycle, cycles) + "Nf3 1/2-1/2", false},
  };
  for (const auto& [text, reads] : cases) {
    Temp_PGN file(text + "\n[Event \"next\"]\n1. e4 1-0\n");
    PGN_Reader reader;
    reader.open(file.path());
    PGN_Game game;
    Capture_Stderr err;
    reader.read_game(game);
    // Holds for both cases: the extra Nf3 of the second is refused, not stored.
    EXPECT_EQ(game.moves.size(), PGN_MAX_MOVES);
    EXPECT_EQ(game.has_result, reads);
    EXPECT_EQ(reader.state, reads ? PGN_OK : PGN_RESYNC);
    // The message spells the bound out as a number, so a change of PGN_MAX_MOVES has to be
    // followed here.
    EXPECT_EQ(err.text(),
              reads ? "" : "Parse error reading PGN:More than 65536 moves in one game\n");
    reader.read_game(game);
    EXPECT_EQ(coordinate_text(game.moves), "e2e4");
  }
}

// A token, tag value or comment far longer than any bound is read through without being
// kept: one error line for the token and the value, none for the comment.
TEST(PgnBounds, GiantInputReadsThroughWithoutKeepingIt) {
  // 4 << 20 is 4194304 bytes, far above the bounds of 256 and 8192.
  const std::size_t big = 4 << 20;
  const std::pair<std::string, std::string> cases[] = {
      {std::string(big, 'x'), "Move text token longer than 256 bytes: "},
      {"[Event \"" + std::string(big, 'v') + "\"]\n1. d4 1-0",
       "Tag value longer than 8192 bytes: "},
      {"[Event \"c\"]\n1. d4 {" + std::string(big, 'c') + "} d5 1-0", ""},
  };
  for (const auto& [text, error] : cases) {
    // Traces the short error text instead of the input, which would put megabytes into a failure
    // message.
    SCOPED_TRACE(error);
    Temp_PGN file(text + "\n\n[Event \"next\"]\n1. e4 0-1\n");
    PGN_Reader reader;
    reader.open(file.path());
    PGN_Game game;
    Capture_Stderr err;
    reader.read_game(game);
    if (error.empty()) {
      EXPECT_EQ(coordinate_text(game.moves), "d2d4 d7d5");
      EXPECT_EQ(err.text(), "");
    } else {
      EXPECT_EQ(reader.state, PGN_RESYNC);
      // Position 0 means that nothing was written before the report: an overlong token is refused
      // before the SAN reader could complain about it.
      EXPECT_EQ(err.text().find("Parse error reading PGN:" + error), 0u)
          << err.text().substr(0, 200);
      // The longest prefix and a 43-character excerpt stay well below this, while a report quoting
      // the input in full would exceed it by far.
      EXPECT_LT(err.text().size(), 200u);
    }
    reader.read_game(game);
    EXPECT_EQ(game.tags["Event"], "next");
    EXPECT_EQ(coordinate_text(game.moves), "e2e4");
  }
}

// Every game of the real collections reads with its result; the counts of games, results
// and plies were taken independently from the files' text.
TEST(PgnReader, RealCollectionsReadCompletely) {
  struct Collection {
    const char* file;
    // The three outcomes add up to the number of games: 22 + 24 + 1 = 47 and 204 + 215 + 19 = 438.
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
    // Indexed by result + 1, with draws in slot 0. This relies on NULL_COLOR being -1 and on the
    // two colours being 0 and 1.
    int games = 0, results[3] = {0, 0, 0};
    long plies = 0;
    for (;;) {
      reader.read_game(game);
      // Tested before the assertions because the read that finds the end brings no game. Any state
      // other than PGN_OK then stops the test, so an abandoned game cannot slip by uncounted.
      if (reader.state == PGN_END) break;
      ASSERT_EQ(reader.state, PGN_OK) << "game " << games + 1;
      ASSERT_TRUE(game.has_result) << "game " << games + 1;
      ++games;
      ++results[game.result + 1];
      plies += long(game.moves.size());
      // The recorded result tag agrees with the result token.
      const char* token = game.result == WHITE ? "1-0" : game.result == BLACK ? "0-1" : "1/2-1/2";
      // The index operator inserts an empty text for a missing tag, so a game without a Result tag
      // fails this comparison instead of throwing.
      EXPECT_EQ(game.tags["Result"], token);
    }
    // The capture spans the whole collection, so a message from any of its games makes this fail.
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(games, c.games);
    EXPECT_EQ(results[WHITE + 1], c.white_wins);
    EXPECT_EQ(results[BLACK + 1], c.black_wins);
    EXPECT_EQ(results[0], c.draws);
    EXPECT_EQ(plies, c.plies);
  }
}

}  // namespace
