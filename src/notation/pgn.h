// The PGN reader: reads a game collection one game at a time (tag pairs, the moves of the
// main line replayed and verified on a board, the result). A hand-written scanner over a
// buffered file stream, one character at a time with one character of push-back. What one
// game may hold is bounded, so that no input, however large or odd, makes it grow.
#pragma once

#include <cstddef>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/move.h"

struct PGN_Game {
  // WHITE for "1-0", BLACK for "0-1", NULL_COLOR for "1/2-1/2"; meaningful only when
  // has_result is set (a game abandoned on an error or cut by the end of the file has none).
  Color result = NULL_COLOR;
  bool has_result = false;
  std::vector<Move> moves;
  std::map<std::string, std::string> tags;
};

enum PGN_State : int { PGN_OK = 0, PGN_END = 1, PGN_RESYNC = 2, PGN_FAILED = 3 };

// Far above anything a real game holds: a longer token, name or value, more tag pairs or
// more moves are an error of the game, found without keeping the excess.
constexpr std::size_t PGN_MAX_TOKEN = 256;  // a move, glyph or result text
constexpr std::size_t PGN_MAX_TAG_NAME = 256;
constexpr std::size_t PGN_MAX_TAG_VALUE = 8192;  // one value as read, quotes removed, untrimmed
constexpr std::size_t PGN_MAX_TAGS = 1024;       // tag pairs read for one game
constexpr std::size_t PGN_MAX_MOVES = 65536;     // plies of one game's main line

// How much of a bad input an error message quotes.
constexpr std::size_t PGN_EXCERPT = 40;

// What an error message quotes of the input: the first PGN_EXCERPT bytes of text, followed
// by "..." when it is longer.
std::string input_excerpt(const std::string& text);

// Removes the characters " \n\t\r" from both ends.
std::string trim(const std::string& text);

// True for the free-standing annotation glyphs that the move text skips.
bool is_annotation_glyph(const std::string& token);

// Applies m to board if it is one of the board's generated moves (same squares, promotion,
// moving and captured kind) and the board accepts it. A recorded move replayed on another
// position can thus never reach the move maker in a shape it cannot handle.
bool replay_move(Board& board, const Move& m);

class PGN_Reader {
 public:
  Board board;
  int state = PGN_OK;

  // Opens the regular file at path. A path that is missing, unreadable, a directory, a
  // FIFO or a device is refused with one line on standard error naming it and the reason;
  // the state becomes PGN_FAILED and the first read_game reports PGN_END.
  void open(const std::string& path);
  // Reads the games from a stream buffer that the caller keeps alive until close; name
  // stands for it in error messages.
  void open(std::streambuf& from, const std::string& name);
  void close();
  // False also after a read error, which ends the reading like the end of the file.
  bool is_open() const { return source != nullptr; }

  // Reads the next game into game and returns it; the caller then looks at the state.
  // The game returned together with PGN_END is empty and is not a game.
  PGN_Game& read_game(PGN_Game& game);

  // What the move-text scanner found next: a move or glyph token, a result text, or the
  // end of the file. Move numbers, comments and variations never show up as tokens.
  enum Token_Kind { TOKEN_MOVE, TOKEN_RESULT, TOKEN_END };
  Token_Kind next_token(std::string& token);

  void skip_blanks();
  void skip_variation();
  void read_tags(PGN_Game& game);
  void read_moves(PGN_Game& game);

 private:
  static constexpr int END_OF_FILE = -1;
  static constexpr int NO_PUSHBACK = -2;
  int get();
  void unget(int c);
  bool at_end();
  // Appends characters up to the next white-space character (pushed back) or the end; when
  // text would grow beyond limit, throws "<what> longer than <limit> bytes: <excerpt>".
  void read_word(std::string& text, std::size_t limit, const char* what);
  // Says on standard error that reading failed and stops reading the source.
  void read_failed(const std::exception& error);

  std::ifstream file;
  std::streambuf* source = nullptr;
  std::string source_name;
  int pushed = NO_PUSHBACK;
};

// Reads every game of the file and hands each one that has a result to visit, in file
// order; parse errors are reported by the reader as usual.
void for_each_game_with_result(const std::string& path,
                               const std::function<void(const PGN_Game&)>& visit);
