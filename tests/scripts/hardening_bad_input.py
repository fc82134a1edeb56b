"""Bad input, command by command: every command with no argument, a word without digits,
numbers beyond 32 bits, a word that fills or overflows the 4,095-byte line, NUL bytes, bytes
above 127 and unbalanced quotes; SETBOARD with every kind of malformed FEN; USERMOVE with
every kind of malformed move; EPD lines that are cut short. After every line the engine
must still answer PING, and FEN must print a sound position: the one before the line,
unless the line is a command that is meant to change it.

Each group of cases runs in one engine process fed all its lines at once (so no search
starts between them); the process must end with status 0 and without an assertion or a
sanitizer report."""
import os
import re
import subprocess
import sys
import tempfile

ENGINE = sys.argv[1]
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
LINE = 4095  # the longest line one read of the command loop delivers

# Arguments that every command gets in turn (bytes, since some are no text at all).
ODD_ARGUMENTS = [
    b"",
    b" abc",
    b" 2147483648",
    b" -2147483648",
    b" 99999999999",
    b" 99999999999 99999999999 99999999999 99999999999",
    b" -1 -1 -1 -1",
    b" " + b"9" * 200,
    b" +",
    b" " + b"x" * (LINE - 16),          # a word that just fits the line
    b" " + b"y" * LINE,                  # a word that runs into the next read
    b" a\0b c",                          # the text ends at the NUL byte
    b"\0 d",
    b" \xff\xfe\x80 \xc3\xa9\xe2\x82\xac",
    b' "abc',
    b' abc"d e',
    b' ";;;" " "',
    b"\r",
    b" \t\v\f ;x",
]

# Commands left out of the argument table: QUIT ends the run (it is the last line of every
# group instead), PLAYSELF plays a whole game at a second a move, DUMPPAWNS never returns,
# and TESTHASHING walks five million positions whatever its arguments.
SKIPPED = {"QUIT", "PLAYSELF", "DUMPPAWNS", "TESTHASHING"}
COMMANDS = ["BLACK", "DISP", "DTC", "EVAL", "FEN", "FORCE", "GO", "HELP", "?", "LEVEL", "MOVE",
            "MOVES", "NEW", "PLAYOTHER", "PLAYSELF", "QUIT", "SD", "SETBOARD", "ST", "TIME",
            "WHITE", "APPLY", "ATTACKS", "BENCH", "DIV", "DUMPPAWNS", "DUMPPGN", "EPD", "HASH",
            "PERFT", "TESTHASHING", "GENMSTATS", "GENPSQ", "ACCEPTED", "ANALYZE", "BK",
            "COMPUTER", "DRAW", "EASY", "EDIT", "HARD", "HINT", "ICS", "NAME", "NOPOST", "OTIM",
            "PAUSE", "PING", "POST", "PROTOVER", "QMARK", "RANDOM", "RATING", "REJECTED",
            "REMOVE", "RESULT", "RESUME", "USERMOVE", "VARIANT", "XBOARD", "CORES"]

# What a command does to the board whatever its arguments; None: nothing.
def board_after(command, fen):
    if command == "WHITE":
        return with_side(fen, "w")
    if command == "BLACK":
        return with_side(fen, "b")
    if command == "NEW":
        return START
    return fen


def with_side(fen, side):
    fields = fen.split(" ")
    fields[1] = side
    return " ".join(fields)


MALFORMED_FENS = [
    "",                                                             # nothing at all
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1",    # a rank of nine files
    "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",     # a digit past the h-file
    "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",   # nine ranks
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR//// w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQQBNR w KQkq - 0 1",     # no White king
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w KQkq - 0 1",     # two White kings
    "8/8/8/8/8/8/8/8 w - - 0 1",                                    # no king at all
    "xnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",     # not a piece letter
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNZ w KQkq - 0 1",
    "4k2P/8/8/8/8/8/8/4K3 w - - 0 1",                               # a pawn on the last rank
    "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",                               # a pawn on the first rank
    "4k3/8/8/8/8/8/8/4K3 w - e9 0 1",                               # en passant off the board
    "4k3/8/8/8/8/8/8/4K3 w - z3 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - e 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - e33 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - 33 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - \xff\xfe 0 1",
    "4k3/8/1n6/Pp6/8/8/8/4K3 w - b6 0 1",                           # en passant onto a piece
    "4k3/8/8/Pp6/8/8/8/4K3 b - b6 0 1",                             # the wrong side's square
    "4k3/8/8/8/8/8/8/4K3 w - e6 0 1",                               # no pawn passed over it
    "4k3/8/8/8/8/8/8/4K3 w - - 65636 1",                            # counters out of range
    "4k3/8/8/8/8/8/8/4K3 w - - 4294967396 1",
    "4k3/8/8/8/8/8/8/4K3 w - - 65537 99999999999",
    "4k3/8/8/8/8/8/8/4K3 w - - 0 0",
    "k" * 4000,
    "8" * 4000,
    "/" * 4000,
]

# Readable texts that the reader takes, each giving the FEN shown (the reader fills in what
# is missing or ignores what it does not know).
ODD_BUT_READABLE_FENS = [
    ("4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1"),
    ("4k3/8/8/8/8/8/8/4K3 x", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"),
    ("4k3/8/8/8/8/8/8/4K3 w qkQK -x 12a +5", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1"),
    ("4k3/8/8/8/8/8/8/4K3 w - - 32767 32767", "4k3/8/8/8/8/8/8/4K3 w - - 32767 32767"),
    ("4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra fields", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"),
]

# Words that are no move at all, in any position.
NONSENSE_MOVES = ["", "e", "e2", "e2e", "e2e9", "e0e4", "i2i4", "E2E4", "2e4e", "a1a1", "0000",
                  "O-O", "@@@@", "e2\xffe4", "e2\0e4", "\xff\xff\xff\xff"]
# Moves the initial position does not allow: an empty origin, a pawn too far or sideways, a
# capture of one's own piece, castling through pieces, a king into its own piece, a
# promotion letter where there is no promotion, a move of the side not to move.
ILLEGAL_MOVES = ["e3e4", "e2e5", "e2d3", "d1d2", "e1g1", "e1e2", "e2e4x", "e2e4q", "e2e4e5",
                 "e7e5"]
PROMOTION = "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1"
PROMOTION_MOVES = ["b7b8", "b7b8x", "b7b8k", "b7b8p", "b7a8q", "b7c8q", "g2g1q"]
# Words with more than a move in them that are still that move: a fifth character is read
# only for a pawn, a sixth never.
TRAILING = [(START, "g1f3q", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1"),
            (PROMOTION, "b7b8qq", "1Q2k3/8/8/8/8/8/6p1/4K3 b - - 0 1"),
            (PROMOTION, "b7b8n;", "1N2k3/8/8/8/8/8/6p1/4K3 b - - 0 1")]

EPD_LINES = [
    "", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D1 ;D2 400",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D10 20",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;Dx 20",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D1 20x",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D1 -20",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D1 99999999999999999999999",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Ke2",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e5",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Xe4",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm \"",
    "8/8/8/8/8/8/8/8 w - - ;D1 0",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNZ w KQkq - ;D1 20",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 ;D1 20",
]

FEN_RE = re.compile(r"^([prnbqkPRNBQK1-8]+(?:/[prnbqkPRNBQK1-8]+){7}) ([wb]) (K?Q?k?q?|-) "
                    r"(-|[a-h][36]) (\d+) (\d+)$")


def sound_fen(text):
    """None if text is the FEN of a position the engine can play on, else what is wrong."""
    m = FEN_RE.match(text)
    if not m:
        return "not a FEN line"
    ranks = m.group(1).split("/")
    for rank in ranks:
        if sum(int(c) if c.isdigit() else 1 for c in rank) != 8:
            return "a rank that is not eight squares"
    placement = m.group(1)
    if placement.count("K") != 1 or placement.count("k") != 1:
        return "not one king a side"
    if re.search("[pP]", ranks[0] + ranks[7]):
        return "a pawn on a back rank"
    if m.group(3) == "":
        return "an empty castling field"
    return None


class Group:
    """Cases that share one engine process."""

    def __init__(self, name, setup_fen=START):
        self.name = name
        self.setup_fen = setup_fen
        self.cases = []   # (line bytes, expected FEN after it)

    def add(self, line, expected):
        self.cases.append((line, expected))

    def run(self, workdir):
        lines = []
        if self.setup_fen != START:
            lines.append(b"setboard " + self.setup_fen.encode())
        for i, (line, _) in enumerate(self.cases):
            lines += [line, b"ping hardening-%d" % i, b"fen"]
        lines.append(b"quit junk \xff")
        data = b"\n".join(lines) + b"\n"
        proc = subprocess.run([ENGINE], input=data, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, cwd=workdir, timeout=300)
        failures = []
        err = proc.stderr.decode("utf-8", "replace")
        if proc.returncode != 0:
            failures.append("exit status %d" % proc.returncode)
        for marker in ("Assertion failed", "ERROR: AddressSanitizer", "runtime error:"):
            if marker in err:
                failures.append("standard error reports %r: %s" % (marker, err[-800:]))
        out = proc.stdout.split(b"\n")
        at = 0
        for i, (line, expected) in enumerate(self.cases):
            pong = b"pong hardening-%d" % i
            try:
                at = out.index(pong, at) + 1
            except ValueError:
                failures.append("no %s after %r" % (pong.decode(), line[:80]))
                break
            fen = out[at].decode("utf-8", "replace") if at < len(out) else ""
            problem = sound_fen(fen)
            if problem:
                failures.append("after %r: %s: %r" % (line[:80], problem, fen))
            elif expected is not None and fen != expected:
                failures.append("after %r the board is %r, expected %r" % (line[:80], fen, expected))
        return failures


def build_groups():
    groups = []
    for command in COMMANDS:
        if command in SKIPPED:
            continue
        for spelled in (command, command.lower()):
            g = Group("command " + spelled)
            fen = START
            for argument in ODD_ARGUMENTS:
                fen = board_after(command, fen)
                g.add(spelled.encode() + argument, fen)
            groups.append(g)
    g = Group("level")
    for arguments in ["40", "40 5", "x y z", "+40 5 0", "-40 5 0", "40x 5 0", "2147483648 5 0",
                      "40 99999999999 0", "40 99999999999:99999999999 0", "40 ::: 0", "40 : 0",
                      "40 5: 0", "40 :5: 0", "0 0 0", "0 0:0 0", "40 -5 -5", "40 5 99999999999",
                      "40 5 0 extra words"]:
        g.add(b"level " + arguments.encode(), START)
        g.add(b"dtc", START)
    groups.append(g)
    g = Group("setboard malformed")
    for text in MALFORMED_FENS:
        g.add(b"setboard " + text.encode("latin-1"), START)
    for text, shown in ODD_BUT_READABLE_FENS:
        g.add(b"setboard " + text.encode(), shown)
        g.add(b"setboard " + START.encode(), START)
    groups.append(g)
    for setup, moves in ((START, NONSENSE_MOVES + ILLEGAL_MOVES),
                         (PROMOTION, PROMOTION_MOVES + NONSENSE_MOVES)):
        for command in ("usermove", "move"):
            g = Group("%s on %s" % (command, setup), setup)
            for move in moves:
                g.add(command.encode() + b" " + move.encode("latin-1"), setup)
            groups.append(g)
    for setup, move, after in TRAILING:
        g = Group("usermove %s" % move, setup)
        g.add(b"usermove " + move.encode(), after)
        groups.append(g)
    g = Group("epd")
    for text in EPD_LINES:
        g.add(b"epd " + text.encode(), START)
    groups.append(g)
    g = Group("apply")
    for text in ["e4 e5 Xf3", "e9", "O-O", "O-O-O", "e8=Q", "exd5", "Nf6", "\xff", "Ke2 Ke7 Kd3"]:
        g.add(b"apply " + text.encode("latin-1"), None)
    groups.append(g)
    return groups


def main():
    failures = []
    groups = build_groups()
    with tempfile.TemporaryDirectory() as workdir:
        for g in groups:
            failures += ["%s: %s" % (g.name, f) for f in g.run(workdir)]
    cases = sum(len(g.cases) for g in groups)
    for f in failures:
        print(f)
    print("%d cases in %d groups, %d failures" % (cases, len(groups), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
