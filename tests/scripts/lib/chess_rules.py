"""A small, independent referee for the game tests: the legal moves of a position in
coordinate notation, making a move, and the end-of-game test the engine applies (50-move
rule at exactly 100 plies, threefold repetition of the position, mate, stalemate).

Squares are 0 (a1) to 63 (h8); pieces are letters, upper case for White. A position for the
repetition count is the placement, the side to move, the castling rights and the square a
pawn passed over with its last double step (set after every double step, as the engine's
hash does).
"""

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
KING_STEPS = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
ROOK_DIRS = [(1, 0), (-1, 0), (0, 1), (0, -1)]
BISHOP_DIRS = [(1, 1), (1, -1), (-1, 1), (-1, -1)]


def square(name):
    return (ord(name[0]) - ord("a")) + 8 * (ord(name[1]) - ord("1"))


def name(sq):
    return "abcdefgh"[sq % 8] + str(sq // 8 + 1)


def white(piece):
    return piece.isupper()


class Position:
    def __init__(self, fen=START_FEN):
        fields = fen.split()
        self.board = [None] * 64
        rank, file = 7, 0
        for ch in fields[0]:
            if ch == "/":
                rank, file = rank - 1, 0
            elif ch.isdigit():
                file += int(ch)
            else:
                self.board[rank * 8 + file] = ch
                file += 1
        self.white_to_move = fields[1] == "w"
        self.castling = set(fields[2]) - {"-"}
        self.ep = None if fields[3] == "-" else square(fields[3])
        self.halfmove = int(fields[4]) if len(fields) > 4 else 0
        self.fullmove = int(fields[5]) if len(fields) > 5 else 1
        self.seen = {self.key(): 1}   # the first position counts as an occurrence

    def copy(self):
        other = Position.__new__(Position)
        other.board = list(self.board)
        other.white_to_move = self.white_to_move
        other.castling = set(self.castling)
        other.ep = self.ep
        other.halfmove = self.halfmove
        other.fullmove = self.fullmove
        other.seen = dict(self.seen)
        return other

    def key(self):
        return (tuple(self.board), self.white_to_move, frozenset(self.castling), self.ep)

    def own(self, piece):
        return piece is not None and white(piece) == self.white_to_move

    def attacked(self, sq, by_white):
        """Whether a piece of the given colour attacks sq."""
        f, r = sq % 8, sq // 8

        def at(df, dr):
            nf, nr = f + df, r + dr
            if 0 <= nf < 8 and 0 <= nr < 8:
                return self.board[nr * 8 + nf]
            return None

        def mine(piece, kind):
            return piece is not None and white(piece) == by_white and piece.upper() == kind

        pawn_dr = -1 if by_white else 1
        if mine(at(-1, pawn_dr), "P") or mine(at(1, pawn_dr), "P"):
            return True
        if any(mine(at(df, dr), "N") for df, dr in KNIGHT_STEPS):
            return True
        if any(mine(at(df, dr), "K") for df, dr in KING_STEPS):
            return True
        for dirs, kinds in ((ROOK_DIRS, "RQ"), (BISHOP_DIRS, "BQ")):
            for df, dr in dirs:
                nf, nr = f + df, r + dr
                while 0 <= nf < 8 and 0 <= nr < 8:
                    piece = self.board[nr * 8 + nf]
                    if piece is not None:
                        if white(piece) == by_white and piece.upper() in kinds:
                            return True
                        break
                    nf, nr = nf + df, nr + dr
        return False

    def king(self, is_white):
        target = "K" if is_white else "k"
        return self.board.index(target) if target in self.board else None

    def in_check(self, is_white=None):
        if is_white is None:
            is_white = self.white_to_move
        k = self.king(is_white)
        return k is not None and self.attacked(k, not is_white)

    def pseudo_moves(self):
        moves = []
        for sq, piece in enumerate(self.board):
            if not self.own(piece):
                continue
            f, r = sq % 8, sq // 8
            kind = piece.upper()
            if kind == "P":
                dr = 1 if self.white_to_move else -1
                last = 7 if self.white_to_move else 0
                start = 1 if self.white_to_move else 6
                targets = []
                one = sq + 8 * dr
                if 0 <= one < 64 and self.board[one] is None:
                    targets.append(one)
                    two = sq + 16 * dr
                    if r == start and self.board[two] is None:
                        targets.append(two)
                for df in (-1, 1):
                    nf, nr = f + df, r + dr
                    if 0 <= nf < 8 and 0 <= nr < 8:
                        t = nr * 8 + nf
                        victim = self.board[t]
                        if (victim is not None and not self.own(victim)) or t == self.ep:
                            targets.append(t)
                for t in targets:
                    if t // 8 == last:
                        moves.extend(name(sq) + name(t) + p for p in "qrbn")
                    else:
                        moves.append(name(sq) + name(t))
            elif kind in "NK":
                for df, dr in (KNIGHT_STEPS if kind == "N" else KING_STEPS):
                    nf, nr = f + df, r + dr
                    if 0 <= nf < 8 and 0 <= nr < 8 and not self.own(self.board[nr * 8 + nf]):
                        moves.append(name(sq) + name(nr * 8 + nf))
            else:
                dirs = {"R": ROOK_DIRS, "B": BISHOP_DIRS, "Q": ROOK_DIRS + BISHOP_DIRS}[kind]
                for df, dr in dirs:
                    nf, nr = f + df, r + dr
                    while 0 <= nf < 8 and 0 <= nr < 8:
                        t = nr * 8 + nf
                        if self.own(self.board[t]):
                            break
                        moves.append(name(sq) + name(t))
                        if self.board[t] is not None:
                            break
                        nf, nr = nf + df, nr + dr
        moves.extend(self.castling_moves())
        return moves

    def castling_moves(self):
        result = []
        w = self.white_to_move
        row = 0 if w else 56
        king, rook = ("K", "R") if w else ("k", "r")
        if self.board[row + 4] != king or self.in_check():
            return result
        enemy = not w
        if ((("K" if w else "k") in self.castling) and self.board[row + 7] == rook
                and self.board[row + 5] is None and self.board[row + 6] is None
                and not self.attacked(row + 5, enemy) and not self.attacked(row + 6, enemy)):
            result.append(name(row + 4) + name(row + 6))
        if ((("Q" if w else "q") in self.castling) and self.board[row] == rook
                and all(self.board[row + i] is None for i in (1, 2, 3))
                and not self.attacked(row + 3, enemy) and not self.attacked(row + 2, enemy)):
            result.append(name(row + 4) + name(row + 2))
        return result

    def legal_moves(self):
        result = []
        for m in self.pseudo_moves():
            after = self.copy()
            after._make(m)
            if not after.in_check(self.white_to_move):
                result.append(m)
        return result

    def _make(self, m):
        frm, to = square(m[0:2]), square(m[2:4])
        piece = self.board[frm]
        victim = self.board[to]
        kind = piece.upper()
        self.halfmove = 0 if (kind == "P" or victim is not None) else self.halfmove + 1
        if not self.white_to_move:
            self.fullmove += 1
        if kind == "P" and to == self.ep and victim is None:
            self.board[to - 8 if self.white_to_move else to + 8] = None
        new_ep = None
        if kind == "P" and abs(to - frm) == 16:
            new_ep = (frm + to) // 2
        self.ep = new_ep
        if kind == "K" and abs(to - frm) == 2:
            row = frm - 4
            if to > frm:
                self.board[row + 5], self.board[row + 7] = self.board[row + 7], None
            else:
                self.board[row + 3], self.board[row] = self.board[row], None
        self.board[frm] = None
        if len(m) == 5:
            promo = m[4]
            piece = promo.upper() if self.white_to_move else promo.lower()
        self.board[to] = piece
        for corner, right in ((0, "Q"), (7, "K"), (56, "q"), (63, "k")):
            if frm == corner or to == corner:
                self.castling.discard(right)
        if kind == "K":
            self.castling -= ({"K", "Q"} if self.white_to_move else {"k", "q"})
        self.white_to_move = not self.white_to_move

    def play(self, m):
        """Plays a legal move (coordinate notation); raises ValueError for any other."""
        if m not in self.legal_moves():
            raise ValueError("illegal move %s in %s" % (m, self.fen()))
        self._make(m)
        k = self.key()
        self.seen[k] = self.seen.get(k, 0) + 1

    def status(self):
        """'*' while the game goes on, else the result line the engine must write."""
        if self.halfmove == 100:
            return "1/2-1/2 {Draw}"
        if self.seen.get(self.key(), 0) == 3:
            return "1/2-1/2 {Draw}"
        if self.legal_moves():
            return "*"
        if self.in_check():
            return "0-1 {Black mates}" if self.white_to_move else "1-0 {White mates}"
        return "1/2-1/2 {Draw}"

    def fen(self):
        rows = []
        for rank in range(7, -1, -1):
            row, empty = "", 0
            for file in range(8):
                piece = self.board[rank * 8 + file]
                if piece is None:
                    empty += 1
                else:
                    if empty:
                        row += str(empty)
                        empty = 0
                    row += piece
            if empty:
                row += str(empty)
            rows.append(row)
        rights = "".join(c for c in "KQkq" if c in self.castling) or "-"
        ep = name(self.ep) if self.ep is not None else "-"
        return "%s %s %s %s %d %d" % ("/".join(rows), "w" if self.white_to_move else "b",
                                      rights, ep, self.halfmove, self.fullmove)
