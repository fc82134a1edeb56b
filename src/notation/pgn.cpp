// The PGN reader: the character scanner (blanks, comments, variations, tags, move numbers,
// results) and the replay of the main line on the reader's board.
#include "notation/pgn.h"

#include "board/castling.h"
#include "notation/notation.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

std::string too_long(const char* what, std::size_t limit, const std::string& text) {
  return std::string(what) + " longer than " + std::to_string(limit) +
         " bytes: " + input_excerpt(text);
}

// Why path is no file to read games from, or "" for a regular file.
std::string refusal(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return error.message();
  switch (status.type()) {
    case std::filesystem::file_type::regular: return "";
    case std::filesystem::file_type::not_found: return "No such file or directory";
    case std::filesystem::file_type::directory: return "Is a directory";
    default: return "Not a regular file";
  }
}

// The king's move of a castling text: "O-O-O..." queen-side, any other "O-O..." king-side.
Move castling_of_text(Color side, const std::string& text) {
  return castling_move(castling(side, text.compare(0, 5, "O-O-O") != 0));
}

}  // namespace

std::string trim(const std::string& text) {
  const char* blanks = " \n\t\r";
  std::string::size_type first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  std::string::size_type last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::string input_excerpt(const std::string& text) {
  if (text.size() <= PGN_EXCERPT) return text;
  return text.substr(0, PGN_EXCERPT) + "...";
}

bool is_annotation_glyph(const std::string& token) {
  static const char* const glyphs[] = {"=", "!", "?", "+=", "=+", "+/-", "-/+", "+-", "-+"};
  for (const char* g : glyphs)
    if (token == g) return true;
  return false;
}

bool replay_move(Board& board, const Move& m) {
  Move_Vector list(board);
  for (int i = 0; i < list.count; ++i) {
    const Move& g = list.moves[i];
    if (g == m && g.kind == m.kind && g.capture == m.capture) return board.apply(m);
  }
  return false;
}

void PGN_Reader::open(const std::string& path) {
  close();
  source_name = path;
  // Only a regular file is opened: a directory fails at its first read, a FIFO would hold
  // the engine until some writer came, and a device such as /dev/zero never ends.
  std::string reason = refusal(path);
  if (reason.empty()) {
    // Binary: the same bytes on every platform, with no line-end translation and no end of
    // file at a Ctrl-Z.
    errno = 0;
    file.open(path, std::ios::in | std::ios::binary);
    if (file.is_open()) {
      source = file.rdbuf();
      state = PGN_OK;
      return;
    }
    reason = errno != 0 ? std::strerror(errno) : "cannot be opened";
  }
  std::cerr << "Could not open PGN file: " << printable(path) << ": " << reason << "\n";
  state = PGN_FAILED;
}

void PGN_Reader::open(std::streambuf& from, const std::string& name) {
  close();
  source = &from;
  source_name = name;
  state = PGN_OK;
}

void PGN_Reader::close() {
  if (file.is_open()) file.close();
  file.clear();
  source = nullptr;
  pushed = NO_PUSHBACK;
}

int PGN_Reader::get() {
  if (pushed != NO_PUSHBACK) {
    int c = pushed;
    pushed = NO_PUSHBACK;
    return c;
  }
  if (source == nullptr) return END_OF_FILE;
  std::streambuf::int_type c;
  try {
    c = source->sbumpc();
  } catch (const std::exception& error) {
    // A file buffer whose system read fails (EIO, EISDIR) throws instead of reporting the
    // end of the file.
    read_failed(error);
    return END_OF_FILE;
  }
  return std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())
             ? END_OF_FILE
             : static_cast<unsigned char>(std::streambuf::traits_type::to_char_type(c));
}

void PGN_Reader::read_failed(const std::exception& error) {
  // errno still holds the reason of the failed read.
  const int code = errno;
  std::cerr << "Could not read PGN file: " << printable(source_name) << ": "
            << (code != 0 ? std::strerror(code) : error.what()) << "\n";
  source = nullptr;
}

void PGN_Reader::unget(int c) {
  if (c != END_OF_FILE) pushed = c;
}

bool PGN_Reader::at_end() {
  int c = get();
  unget(c);
  return c == END_OF_FILE;
}

void PGN_Reader::read_word(std::string& text, std::size_t limit, const char* what) {
  for (;;) {
    int c = get();
    if (c == END_OF_FILE) return;
    if (is_blank(c)) {
      unget(c);
      return;
    }
    if (text.size() == limit) throw too_long(what, limit, text);
    text += char(c);
  }
}

void PGN_Reader::skip_blanks() {
  for (;;) {
    int c = get();
    if (c == END_OF_FILE) return;
    if (c == '{') {
      do c = get();
      while (c != '}' && c != END_OF_FILE);
    } else if (!is_blank(c)) {
      unget(c);
      return;
    }
  }
}

void PGN_Reader::skip_variation() {
  int depth = 0;
  for (;;) {
    int c = get();
    if (c == END_OF_FILE) return;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth == 0) return;
  }
}

void PGN_Reader::read_tags(PGN_Game& game) {
  for (std::size_t pairs = 0;; ++pairs) {
    skip_blanks();
    int c = get();
    if (c != '[') {
      unget(c);
      return;
    }
    if (pairs == PGN_MAX_TAGS)
      throw "More than " + std::to_string(PGN_MAX_TAGS) + " tag pairs in one game";
    std::string name;
    read_word(name, PGN_MAX_TAG_NAME, "Tag name");
    std::string value;
    auto append = [&value](int v) {
      if (value.size() == PGN_MAX_TAG_VALUE)
        throw too_long("Tag value", PGN_MAX_TAG_VALUE, trim(value));
      value += char(v);
    };
    for (;;) {
      c = get();
      if (c == END_OF_FILE) {
        state = PGN_FAILED;
        return;
      }
      if (c == ']') break;
      if (c == '"') {
        for (c = get(); c != '"' && c != END_OF_FILE; c = get()) append(c);
      } else {
        append(c);
      }
    }
    game.tags[trim(name)] = trim(value);
  }
}

PGN_Reader::Token_Kind PGN_Reader::next_token(std::string& token) {
  for (;;) {
    skip_blanks();
    token.clear();
    int c = get();
    if (c == END_OF_FILE) return TOKEN_END;
    if (c == '(') {
      unget(c);
      skip_variation();
      continue;
    }
    if (c == '*') {
      token += '*';
      return TOKEN_RESULT;
    }
    if (!is_digit(c)) {
      unget(c);
      read_word(token, PGN_MAX_TOKEN, "Move text token");
      return TOKEN_MOVE;
    }
    int next = get();
    if (next == '/' || next == '-') {
      token += char(c);
      token += char(next);
      read_word(token, PGN_MAX_TOKEN, "Move text token");
      return TOKEN_RESULT;
    }
    // A move number such as 12. or 12...; nothing of it is kept.
    unget(next);
    do next = get();
    while (is_digit(next) || next == '.');
    unget(next);
  }
}

void PGN_Reader::read_moves(PGN_Game& game) {
  auto fen = game.tags.find("FEN");
  if (fen != game.tags.end()) {
    board = Board::from_fen(fen->second, false);
    // The move generator and the check test need a position play can reach.
    try {
      check_playable(board);
    } catch (const std::string&) {
      throw "Bad FEN position: " + input_excerpt(fen->second);
    }
  } else {
    board = Board();
  }
  skip_blanks();
  std::string token;
  for (;;) {
    Token_Kind kind = next_token(token);
    if (kind == TOKEN_END) return;
    if (kind == TOKEN_RESULT) {
      if (token == "1-0")
        game.result = WHITE;
      else if (token == "0-1")
        game.result = BLACK;
      else if (token == "1/2-1/2")
        game.result = NULL_COLOR;
      else
        throw "Bad result string: " + input_excerpt(token);
      game.has_result = true;
      return;
    }
    if (is_annotation_glyph(token)) continue;
    // A game repeating its moves without end would otherwise grow without bound.
    if (game.moves.size() == PGN_MAX_MOVES)
      throw "More than " + std::to_string(PGN_MAX_MOVES) + " moves in one game";
    // Castling is taken as the king's move of the table without asking the position;
    // whether it is possible here is the board's decision, like for any other move. The
    // SAN reader looks at no more than the first ten characters of a move, so it gets the
    // excerpt of the token: the same move, and its report of a failure stays short.
    Move m = token.compare(0, 3, "O-O") == 0 ? castling_of_text(board.to_move, token)
                                             : board.from_san(input_excerpt(token));
    // replay_move also refuses a castling that is not available and anything else the
    // move maker could not handle.
    if (!replay_move(board, m)) throw "Got bad move: " + input_excerpt(token);
    game.moves.push_back(m);
  }
}

PGN_Game& PGN_Reader::read_game(PGN_Game& game) {
  game.moves.clear();
  game.tags.clear();
  game.has_result = false;
  if (source == nullptr) {
    // Never opened, closed, failed to open or to read: there is nothing more to read.
    state = PGN_END;
    return game;
  }
  if (state == PGN_RESYNC) {
    for (;;) {
      int c = get();
      if (c == END_OF_FILE) {
        state = PGN_END;
        return game;
      }
      if (c == '[') {
        unget(c);
        state = PGN_OK;
        break;
      }
    }
  }
  skip_blanks();
  if (at_end()) {
    state = PGN_END;
    return game;
  }
  try {
    read_tags(game);
    skip_blanks();
    if (at_end()) {
      state = PGN_FAILED;
      return game;
    }
    read_moves(game);
  } catch (const std::string& text) {
    std::cerr << "Parse error reading PGN:" << printable(text) << "\n";
    state = PGN_RESYNC;
  }
  return game;
}

void for_each_game_with_result(const std::string& path,
                               const std::function<void(const PGN_Game&)>& visit) {
  PGN_Reader reader;
  reader.open(path);
  PGN_Game game;
  for (reader.read_game(game); reader.state != PGN_END; reader.read_game(game)) {
    // A game without a result (abandoned on an error, or cut off by the end of the file)
    // cannot be classed as won, lost or drawn: the learning tools skip it here.
    if (game.has_result) visit(game);
  }
  reader.close();
}
