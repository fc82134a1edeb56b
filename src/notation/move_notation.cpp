// Move notation: coordinate text (e2e4, e7e8q) and Standard Algebraic Notation, both read
// and written against a position.
#include <cctype>
#include <iostream>
#include <string>

#include "board/board.h"
#include "board/castling.h"
#include "board/genmoves.h"
#include "notation/notation.h"

namespace {

bool is_file_letter(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank_digit(char c) { return c >= '1' && c <= '8'; }

// Writes the reader's report (unless the caller only asks whether the text is a move) and
// throws its error text.
[[noreturn]] void san_failure(const Board& board, const std::string& text, bool report) {
  if (report)
    std::cerr << "Error parsing a SAN string: " << printable(text) << "\n"
              << board.to_string() << std::endl;
  throw std::string("from_san: failed parsing ") + text;
}

}  // namespace

std::string Board::to_calg(const Move& m) const {
  std::string text = square_name(m.from) + square_name(m.to);
  if (m.promote != NULL_KIND) text += char(std::tolower(to_char(m.promote)));
  return text;
}

Move Board::from_calg(const std::string& s) const {
  // Refused here, before any character is read: a short text or a square outside the board
  // would otherwise give a move from or to a square the text never named.
  if (s.length() < 4) throw std::string("from_calg: move text too short: ") + s;
  if (!is_file_letter(s[0]) || !is_rank_digit(s[1]) || !is_file_letter(s[2]) ||
      !is_rank_digit(s[3]))
    throw std::string("from_calg: not a pair of squares: ") + s;
  Coord from = Coord(((s[0] - 'a') + 8 * (s[1] - '1')) & 63);
  Coord to = Coord(((s[2] - 'a') + 8 * (s[3] - '1')) & 63);
  Kind kind = get_kind(from);
  Kind capture = get_kind(to);
  Kind promote = NULL_KIND;
  bool en_passant = false;
  if (kind == PAWN) {
    if (s.length() > 4) promote = to_kind(s[4]);
    en_passant = file_of(from) != file_of(to) && capture == NULL_KIND;
  }
  return Move(from, to, to_move, kind, capture, promote, en_passant);
}

std::string Board::to_san(const Move& m) const {
  if (m == NULL_MOVE) return "<null>";
  if (m.kind == NULL_KIND) return "<san?>";
  if (const Castling* c = castling_of(m)) return c->king_side ? "O-O" : "O-O-O";

  std::string san;
  if (m.kind != PAWN) san += to_char(m.kind);

  bool file_needed = false, rank_needed = false;
  Move_Vector moves(*this);
  for (int i = 0; i < moves.count; i++) {
    const Move& other = moves.moves[i];
    if (other.kind != m.kind || other.to != m.to || other.from == m.from) continue;
    if (rank_of(other.from) == rank_of(m.from)) file_needed = true;
    if (file_of(other.from) == file_of(m.from)) rank_needed = true;
    if (!file_needed && !rank_needed) file_needed = true;
  }
  if (file_needed || (m.kind == PAWN && m.capture != NULL_KIND)) san += char('a' + file_of(m.from));
  if (rank_needed) san += char('1' + rank_of(m.from));
  if (m.capture != NULL_KIND) san += 'x';
  san += square_name(m.to);
  if (m.promote != NULL_KIND) {
    san += '=';
    san += to_char(m.promote);
  }

  Board after = *this;
  if (!after.apply(m)) return san + " <illegal>";
  if (after.in_check(after.to_move)) san += count_legal_moves(after) > 0 ? "+" : "#";
  return san;
}

Move Board::from_san(const std::string& text) const { return read_san(text, true); }

bool Board::is_san_move(const std::string& text, Move& m) const {
  try {
    m = read_san(text, false);
    return true;
  } catch (const std::string&) {
    return false;
  }
}

Move Board::read_san(const std::string& text, bool report) const {
  if (text.compare(0, 5, "O-O-O") == 0 || text.compare(0, 3, "O-O") == 0) {
    const Castling& c = castling(to_move, text.compare(0, 5, "O-O-O") != 0);
    const Move castle = castling_move(c);
    // The castling is taken only when it is a legal move here: a king move of two files
    // without the rights, the king and rook in place or a safe path would otherwise reach
    // the move maker, which trusts the move it is given.
    if (get_kind(c.king_from) != KING || get_color(c.king_from) != to_move ||
        get_kind(c.rook_from) != ROOK || get_color(c.rook_from) != to_move)
      san_failure(*this, text, report);
    Move_Vector moves(*this);
    for (int i = 0; i < moves.count; i++) {
      const Move& m = moves.moves[i];
      if (m == castle && m.kind == KING) {
        Board after = *this;
        if (after.apply(m)) return castle;
      }
    }
    san_failure(*this, text, report);
  }

  size_t i = 0, n = text.size();
  if (n == 0) san_failure(*this, text, report);

  Kind piece = PAWN;
  if (std::isupper(static_cast<unsigned char>(text[0]))) {
    piece = to_kind(text[0]);
    i++;
  }
  if (i == n) san_failure(*this, text, report);

  bool capture = false;
  if (text[i] == 'x') {
    capture = true;
    i++;
  }

  int first_file = -1, first_rank = -1;
  if (i < n && is_file_letter(text[i])) first_file = text[i++] - 'a';
  if (i < n && text[i] > '0' && text[i] <= '8') first_rank = text[i++] - '1';
  if (i < n && text[i] == 'x') {
    capture = true;
    i++;
  }

  int from_file = -1, from_rank = -1, to_file, to_rank;
  if (i < n && is_file_letter(text[i])) {
    from_file = first_file;
    from_rank = first_rank;
    to_file = text[i++] - 'a';
    if (i < n && is_rank_digit(text[i]))
      to_rank = text[i++] - '1';
    else
      to_rank = first_rank;
  } else {
    to_file = first_file;
    to_rank = first_rank;
  }

  Kind promote = NULL_KIND;
  if (i < n && text[i] == '=') {
    i++;
    if (i == n) san_failure(*this, text, report);
    promote = to_kind(text[i]);
  }

  if (to_file < 0 || to_rank < 0) san_failure(*this, text, report);
  Coord to = make_coord(to_rank, to_file);

  // Every legal move that fits the text is looked at: more than one (two knights that both
  // reach the square, the text naming neither origin) is as unreadable as none. The four
  // promotions of one pawn are one move here; the named piece picks among them.
  Move found = NULL_MOVE;
  bool promotes = false;
  Move_Vector moves(*this);
  for (int k = 0; k < moves.count; k++) {
    const Move& m = moves.moves[k];
    if (m.kind != piece || m.to != to) continue;
    if (from_file >= 0 && file_of(m.from) != from_file) continue;
    if (from_rank >= 0 && rank_of(m.from) != from_rank) continue;
    if (found != NULL_MOVE && m.from == found.from) continue;
    Board after = *this;
    if (!after.apply(m)) continue;
    if (found != NULL_MOVE) san_failure(*this, text, report);
    found = m;
    promotes = m.promote != NULL_KIND;
  }
  if (found == NULL_MOVE) san_failure(*this, text, report);
  if (capture && found.capture == NULL_KIND) san_failure(*this, text, report);
  // A promotion needs its piece, and only a promotion takes one; a pawn may become
  // neither a pawn nor a king.
  if (promotes != (promote != NULL_KIND)) san_failure(*this, text, report);
  if (promote == PAWN || promote == KING) san_failure(*this, text, report);
  found.promote = promote;
  return found;
}
