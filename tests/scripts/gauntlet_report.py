"""The pure parts of scripts/gauntlet, with no game played: the Elo difference and its error
bar, the sequential probability ratio test, the verdict on a game from records written the way xboard writes them (whose fault lost
it, a wrong start), the opponents' table, how many games run at once, the playing order, the
relay that gives an opponent its own core count and hash size, and the openings file: every
line the position after the stated plies of the game it names (replayed by an independent
referee), legal, not repeated, and read back unchanged by the engine through setboard.

Usage: gauntlet_report.py ENGINE
"""
import importlib.machinery
import importlib.util
import math
import os
import re
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(HERE, "lib"))
from chess_rules import Position, square  # noqa: E402
from engine_driver import Engine  # noqa: E402


def load(name, file):
    loader = importlib.machinery.SourceFileLoader(name, os.path.join(ROOT, "scripts", file))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(name, loader))
    loader.exec_module(module)
    return module


gauntlet = load("gauntlet", "gauntlet")
openings_tool = load("make_openings", "make-gauntlet-openings")
relay = load("engine_relay", "engine_relay.py")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


# --- Elo difference and its 95 % error bar -------------------------------------------------
# (wins, draws, losses) -> (Elo, half width of the interval, as printed); the values worked
# out by hand: score s, per-game variance v, margin 1.96 * sqrt(v / n), each bound through
# -400 log10(1/s - 1).
ELO_CASES = [
    ((60, 20, 20), 147.19, 66.01, "+147 +- 66"),   # s .70, v .16
    ((10, 80, 10), 0.0, 30.53, "+0 +- 31"),        # s .50, v .05
    ((20, 0, 30), -70.44, 101.42, "-70 +- 101"),     # s .40, v .24
    ((0, 10, 0), 0.0, 0.0, "+0 +- 0"),             # all draws: no spread
    ((9, 0, 1), 381.70, math.inf, "+382 +- inf"),  # upper bound past a score of 1
    ((5, 0, 0), math.inf, math.inf, "+inf +- inf"),
    ((0, 0, 5), -math.inf, math.inf, "-inf +- inf"),
    ((0, 0, 0), None, None, "-"),
]
for (w, d, l), elo, error, text in ELO_CASES:
    got_elo, got_error = gauntlet.elo_difference(w, d, l)
    for got, want in ((got_elo, elo), (got_error, error)):
        same = (got is None and want is None) or (
            got is not None and want is not None
            and (got == want if math.isinf(want) else abs(got - want) < 0.1))
        check(same, "Elo of %s: %r, %r (want %r, %r)" % ((w, d, l), got_elo, got_error,
                                                         elo, error))
    check(gauntlet.format_elo(got_elo, got_error) == text,
          "Elo text of %s: %r" % ((w, d, l), gauntlet.format_elo(got_elo, got_error)))
check(gauntlet.format_elo(-0.3, 5.0) == "+0 +- 5", gauntlet.format_elo(-0.3, 5.0))

# --- The sequential probability ratio test ------------------------------------------------
# 10-2-1 worked out by hand: draw Elo 200 log10((12/13)/(1/13) * (3/13)/(10/13)) = 110.8, the
# scale 4x/(1+x)^2 = 0.905 for x = 10^(-110.8/400), so H1's 25 Elo is 27.6 in the model;
# win, draw, loss .346/.308/.346 under H0 and .383/.307/.311 under H1: LLR 0.89.
got = gauntlet.sprt_llr(10, 2, 1, 0, 25)
check(abs(got - 0.89) < 0.01, "LLR of 10-2-1: %r" % got)


# Over many games the LLR is that of a normal model of the per-game scores.
def llr_normal(w, d, l, elo0, elo1):
    n = w + d + l
    x = (w + d / 2) / n
    var = (w * (1 - x) ** 2 + d * (0.5 - x) ** 2 + l * x ** 2) / n
    s0, s1 = (1 / (1 + 10 ** (-e / 400)) for e in (elo0, elo1))
    return n * (s1 - s0) * (2 * x - s0 - s1) / (2 * var)


for w, d, l in [(3000, 4000, 2500), (2400, 3600, 2500), (5000, 2000, 4700)]:
    got, want = gauntlet.sprt_llr(w, d, l, 0, 25), llr_normal(w, d, l, 0, 25)
    check(abs(got - want) < 0.05 * abs(want) + 0.1, "LLR of %s: %r, normal %r" % ((w, d, l), got,
                                                                              want))
# Swapping the hypotheses, or the players with the signs of the bounds, turns the ratio over.
for w, d, l in [(60, 20, 20), (31, 50, 19), (5, 1, 9)]:
    llr = gauntlet.sprt_llr(w, d, l, 0, 25)
    check(abs(gauntlet.sprt_llr(w, d, l, 25, 0) + llr) < 1e-9, "swapped hypotheses")
    check(abs(gauntlet.sprt_llr(l, d, w, 0, -25) - llr) < 1e-9, "swapped players")
check(gauntlet.sprt_llr(0, 0, 0, 0, 15) == 0 and gauntlet.sprt_llr(9, 0, 1, 0, 15) == 0,
      "LLR before a win, a draw and a loss")
low, high = gauntlet.sprt_bounds(0.05, 0.05)
check(abs(low + 2.944) < 0.001 and abs(high - 2.944) < 0.001, "bounds %r" % ((low, high),))
check(abs(gauntlet.sprt_bounds(0.05, 0.1)[0] - math.log(0.1 / 0.95)) < 1e-12, "beta bound")
for llr, want in [(-3.0, "H0"), (-2.9, None), (2.9, None), (2.95, "H1")]:
    check(gauntlet.sprt_verdict(llr, (low, high)) == want, "verdict at %r" % llr)
check(gauntlet.parse_sprt("0,15") == (0.0, 15.0), "--sprt 0,15")
for text in ("15,0", "5,5", "0", "a,b"):
    try:
        gauntlet.parse_sprt(text)
        failures.append("--sprt %r accepted" % text)
    except ValueError:
        pass

# --- The verdict on one game --------------------------------------------------------------
OPENING = "rn1qkb1r/pbp2ppp/1p1p1n2/4p3/4P3/2NP1N2/PPP1BPPP/R1BQK2R w KQkq - 2 6"
GAME = """[Event "Computer Chess Game"]
[Site "vm"]
[Round "1"]
[White "%s"]
[Black "%s"]
[Result "%s"]
[TimeControl "10+0"]
[FEN "%s"]
[SetUp "1"]

{--------------
r n . q k b . r
--------------}
6. O-O {+0.10/9 1.2} Be7 {-0.05/7 0.4} 7. a3 {+0.20/9 0.9}
{%s} %s
"""
SET_UP = """100 >first : new
random
110 >first : setboard %s
120 >second: new
random
130 >second: setboard %s
"""


def verdict(korvane_white, result, reason, white_exits=(), black_exits=(), raw_extra="",
            fen=OPENING, names=None, log=None):
    white, black = names or (("Korvane", "fairymax") if korvane_white else
                             ("fairymax", "Korvane"))
    with tempfile.TemporaryDirectory() as directory:
        pgn = os.path.join(directory, "game.pgn")
        with open(pgn, "w") as f:
            f.write(GAME % (white, black, result, fen, reason, result))
        debug = os.path.join(directory, "game.debug")
        with open(debug, "w") as f:
            f.write((log if log is not None else SET_UP % (OPENING, OPENING)) + raw_extra)
        played = gauntlet.parse_pgn(pgn)
        entries, raw = gauntlet.read_log(debug)
    check(len(played) == 1 and played[0]["fen"] == fen, "PGN read: %r" % played)
    game = {"korvane_white": korvane_white, "fen": OPENING}
    return gauntlet.judge(game, played[0], entries, raw,
                          {"white": list(white_exits), "black": list(black_exits)})


WROTE_FIRST = "Error writing to first chess program: Broken pipe\n"
# (Korvane plays White, result, xboard's reason, exits of White's and Black's engines, more
# of the debug log) -> (Korvane's outcome, the fault that lost the game, whose)
JUDGE_CASES = [
    (True, "1-0", "Xboard adjudication: Checkmate", [0], [0], "", ("win", None, "opponent")),
    (False, "1-0", "Xboard adjudication: Checkmate", [0], [0], "", ("loss", None, "korvane")),
    (True, "1/2-1/2", "Xboard adjudication: repetition draw", [0], [0], "",
     ("draw", None, None)),
    (True, "0-1", "Black wins on time", [143], [0], "", ("loss", "time forfeit", "korvane")),
    (False, "0-1", "Black wins on time", [0], [0], "", ("win", "time forfeit", "opponent")),
    (False, "1-0", "Forfeit due to invalid move: e7e5 (e7e5) res=1", [0], [0], "",
     ("loss", "illegal move", "korvane")),
    (True, "1-0", "Xboard: Forfeit due to invalid move: b1c3 (b1c3 via `0, `0) res=24", [0],
     [0], "", ("win", "illegal move", "opponent")),
    # A dead engine's game is booked as lost on time: its exit status tells the crash.
    (True, "0-1", "Black wins on time", [139], [0], "", ("loss", "crash", "korvane")),
    (True, "1-0", "White wins on time", [0], [134], "", ("win", "crash", "opponent")),
    (True, "0-1", "Black wins on time", [], [0], WROTE_FIRST, ("loss", "crash", "korvane")),
    (False, "0-1", "Black wins on time", [], [0], WROTE_FIRST, ("win", "crash", "opponent")),
    # A crash of the winner after the game does not change how the game was lost.
    (True, "1-0", "Xboard adjudication: Checkmate", [139], [0], "", ("win", None, "opponent")),
]
for korvane_white, result, reason, wx, bx, extra, want in JUDGE_CASES:
    got = verdict(korvane_white, result, reason, wx, bx, extra)
    check((got["outcome"], got["fault"], got["loser"]) == want and not got["problems"],
          "judge %s %s {%s} %s %s: %r" % (korvane_white, result, reason, wx, bx, got))

# Games that were not played as set up: (what differs) -> the problem reported.
WHITE_SET_UP = (SET_UP % (OPENING, OPENING)).split("120")[0]
REFUSED_EDIT = (WHITE_SET_UP + "120 >second: edit\n130 >second: #\n"
                "140 <second: tellusererror command 'edit' not implemented\n")
PROBLEM_CASES = [
    ({"result": "*", "reason": "game aborted"}, "no result"),
    ({"fen": Position().fen()}, "not the opening"),
    ({"names": ("fairymax", "Korvane")}, "Korvane did not play white"),
    ({"log": WHITE_SET_UP}, "black was not set up"),
    ({"log": SET_UP % (OPENING, Position().fen())}, "black was not set up"),
    ({"log": REFUSED_EDIT}, "black was not set up"),
]
for change, problem in PROBLEM_CASES:
    arguments = dict({"result": "1-0", "reason": "Xboard adjudication: Checkmate"}, **change)
    got = verdict(True, arguments.pop("result"), arguments.pop("reason"), [0], [0], **arguments)
    check(any(problem in p for p in got["problems"]), "problem %r: %r" % (problem, got))
# An engine without setboard is set up with edit, which it accepts silently.
ACCEPTED_EDIT = WHITE_SET_UP + "120 >second: edit\n130 >second: #\n140 >second: .\n"
got = verdict(True, "1-0", "Xboard adjudication: Checkmate", [0], [0], log=ACCEPTED_EDIT)
check(not got["problems"], "edit accepted: %r" % got)
check(gauntlet.judge({"korvane_white": True, "fen": OPENING}, None, [], "",
                     {"white": [], "black": []})["problems"] == ["no game recorded"],
      "a game without a record")

# The table per opponent, and a refused move of the opponent's kept as Korvane's.
opponent = gauntlet.parse_engine("fairymax", 1500)
records = [{"opponent": opponent, "verdict": verdict(*case[:6])} for case in JUDGE_CASES]
row = gauntlet.tally(records)["fairymax"]
check((row["games"], row["win"], row["draw"], row["loss"]) == (12, 6, 1, 5),
      "tally: %r" % row)
check(row["korvane"] == {"time forfeit": 1, "illegal move": 1, "crash": 2}, "tally: %r" % row)
check(row["opponent"] == {"time forfeit": 1, "illegal move": 1, "crash": 2}, "tally: %r" % row)
line = gauntlet.report(gauntlet.tally(records), [opponent]).splitlines()[1]
check(re.match(r"fairymax +12 +6-1-5 +54\.2% +\+29 \+- \d+ +1/1/2 +1/1/2$", line),
      "report line %r" % line)
refused = verdict(True, "1-0", "Xboard adjudication: Checkmate", [0], [0],
                  "200 <first : Illegal move: e7e5\n")
check(refused["refused"] == ["Illegal move: e7e5"], "refused: %r" % refused)

# --- Opponents ----------------------------------------------------------------------------
for text, want in [
    ("fairymax", {"label": "fairymax", "protocol": "xboard", "hash": None, "threads": 1,
                  "command": ["/usr/games/fairymax"]}),
    ("stockfish1800", {"label": "stockfish1800", "protocol": "uci", "hash": 16,
                       "uci": {"UCI_LimitStrength": "true", "UCI_Elo": "1800"}}),
    ("stockfish", {"label": "stockfish1500", "uci": {"UCI_LimitStrength": "true",
                                                     "UCI_Elo": "1500"}}),
    ("stockfish:elo=2000:hash=32", {"label": "stockfish2000", "hash": 32}),
    ("gnuchess", {"protocol": "uci", "uci": {"OwnBook": "false"},
                  "command": ["/usr/games/gnuchess", "--uci"]}),
    ("korvane:/x/build-main/korvane:threads=4:hash=128",
     {"label": "Korvane-build-main", "command": ["/x/build-main/korvane"], "threads": 4,
      "hash": 128, "protocol": "xboard"}),
    ("korvane:/x/b/korvane:name=K4", {"label": "K4", "options": {}}),
    ("korvane:/x/b/korvane:elo=1350", {"label": "Korvane-b-1350", "options": {
        "UCI_LimitStrength": "1", "UCI_Elo": "1350"}}),
    ("korvane:/x/b/korvane:elo=900:name=K9", {"label": "K9"}),
    ("korvane:/x/b/korvane:name=tuned:rules=Tuned", {"label": "tuned",
                                                     "options": {"Rules": "Tuned"}}),
    ("korvane:/x/b/korvane:elo=1350:rules=Tuned", {"options": {
        "UCI_LimitStrength": "1", "UCI_Elo": "1350", "Rules": "Tuned"}}),
]:
    engine = gauntlet.parse_engine(text, 1500)
    for key, value in want.items():
        check(getattr(engine, key) == value,
              "%s: %s is %r, not %r" % (text, key, getattr(engine, key), value))
for text in ["crafty", "stockfish1200", "stockfish3000", "fairymax:elo=1500", "korvane",
             "korvane:/x/k:elo=799", "korvane:/x/k:elo=2201", "korvane:/x/k:elo=strong",
             "fairymax:rules=Tuned", "korvane:/x/k:rules=",
             "fairymax:threads=0", "fairymax:speed=3", "fairymax,fairymax", "", "phalanx:hash"]:
    try:
        gauntlet.parse_engines(text, 1500)
        failures.append("opponents %r accepted" % text)
    except ValueError:
        pass

# Korvane's own options reach xboard as the options of its slot: first for White.
limited = gauntlet.Engine(label="Korvane", command=["korvane"],
                          options=gauntlet.korvane_level(1600))
plain = gauntlet.parse_engine("fairymax", 1500)
check(gauntlet.option_arguments({"white": limited, "black": plain})
      == ["-firstOptions", "UCI_LimitStrength=1,UCI_Elo=1600"], "options of White")
check(gauntlet.option_arguments({"white": plain, "black": limited})
      == ["-secondOptions", "UCI_LimitStrength=1,UCI_Elo=1600"], "options of Black")
check(gauntlet.option_arguments({"white": plain, "black": plain}) == [], "no options")

# Who goes through the relay: xboard gives every engine Korvane's core count and hash size.
korvane = gauntlet.Engine(label="Korvane", command=["korvane"], threads=1, hash=64)
four = gauntlet.Engine(label="Korvane", command=["korvane"], threads=4, hash=64)
for opponent_text, tested, want in [
    ("stockfish1500", korvane, (None, 16)),
    ("fairymax", korvane, None),
    ("fairymax", four, (1, None)),
    ("korvane:/x/k:threads=4", korvane, (4, None)),
    ("korvane:/x/k:hash=64", korvane, None),
]:
    got = gauntlet.relay_settings(gauntlet.parse_engine(opponent_text, 1500), tested)
    check(got == want, "relay for %s: %r" % (opponent_text, got))

# --- Games at once: the cores less two, shared by the engines that think at once ----------
single = [gauntlet.parse_engine("fairymax", 1500)]
wide = single + [gauntlet.parse_engine("korvane:/x/k:threads=4", 1500)]
for cores, tested, opponents, ponder, want in [
    (15, korvane, single, False, 13), (2, korvane, single, False, 1),
    (3, korvane, single, False, 1), (15, four, single, False, 3),
    (15, korvane, single, True, 6), (15, korvane, wide, False, 3),
    (15, korvane, wide, True, 2),
]:
    got = gauntlet.concurrency_limit(cores, gauntlet.cores_per_game(tested, opponents, ponder))
    check(got == want, "at once on %d cores: %d, not %d" % (cores, got, want))

# --- Playing order: each opening with both colours against every opponent -----------------
two = [gauntlet.parse_engine("fairymax", 1500), gauntlet.parse_engine("sjeng", 1500)]
order = gauntlet.schedule(two, 5, [("A", "a"), ("B", "b")])
check(len(order) == 12, "games: %d" % len(order))
for opponent in two:
    mine = [(g["opening"], g["korvane_white"]) for g in order if g["opponent"] is opponent]
    check(mine == [("a", True), ("a", False), ("b", True), ("b", False), ("a", True),
                   ("a", False)], "order against %s: %r" % (opponent.label, mine))
check([g["number"] for g in order] == list(range(1, 13)), "numbers")
check(gauntlet.read_openings(os.path.join(ROOT, "scripts", "gauntlet-openings.epd"))[0][0]
      .endswith(" 6"), "fmvn read into the FEN")

# --- The relay -----------------------------------------------------------------------------
for line, values, want in [
    (b"cores 4\n", {"cores": 1}, b"cores 1\n"),
    (b"memory 64\n", {"memory": 16, "cores": None}, b"memory 16\n"),
    (b"memory 64\r\n", {"memory": 16}, b"memory 16\r\n"),
    (b"memory 64\n", {"cores": 1}, b"memory 64\n"),
    (b"usermove e2e4\n", {"cores": 1, "memory": 16}, b"usermove e2e4\n"),
    (b"cores\n", {"cores": 1}, b"cores\n"),
    (b"option cores 4\n", {"cores": 1}, b"option cores 4\n"),
]:
    check(relay.rewrite(line, values) == want, "relay rewrites %r to %r" %
          (line, relay.rewrite(line, values)))

ECHO = """import os, signal, sys
for line in sys.stdin:
    print("got " + line.strip(), flush=True)
    if line.strip() == "crash":
        os.kill(os.getpid(), signal.SIGSEGV)
    if line.strip() == "fail":
        sys.exit(3)
"""
with tempfile.TemporaryDirectory() as directory:
    echo = os.path.join(directory, "echo.py")
    with open(echo, "w") as f:
        f.write(ECHO)
    command = [sys.executable, os.path.join(ROOT, "scripts", "engine_relay.py"),
               "--cores", "1", "--memory", "16", "--", sys.executable, echo]
    run = subprocess.run(command, input="protover 2\ncores 13\nmemory 64\nquit\n",
                         capture_output=True, text=True, timeout=30)
    check(run.stdout == "got protover 2\ngot cores 1\ngot memory 16\ngot quit\n"
          and run.returncode == 0, "relay passes: %r %r" % (run.stdout, run.returncode))
    for last, status in (("crash", 128 + signal.SIGSEGV), ("fail", 3)):
        # The input stays open: the relay must end with the engine, not with its input.
        relayed = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   text=True)
        relayed.stdin.write(last + "\n")
        relayed.stdin.flush()
        try:
            code = relayed.wait(timeout=20)
        except subprocess.TimeoutExpired:
            relayed.kill()
            code = relayed.wait()
        relayed.stdin.close()
        check(code == status, "relay after %s: exit %s, not %d" % (last, code, status))
    relayed = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               text=True)
    relayed.stdin.write("ping\n")
    relayed.stdin.flush()
    check(relayed.stdout.readline() == "got ping\n", "relay before TERM")
    relayed.send_signal(signal.SIGTERM)
    try:
        code = relayed.wait(timeout=20)
    except subprocess.TimeoutExpired:
        relayed.kill()
        code = relayed.wait()
    relayed.stdin.close()
    check(code == 128 + signal.SIGTERM, "relay after TERM: exit %s" % code)

# --- The openings file --------------------------------------------------------------------
PLIES = 10


def san_move(position, san):
    """The one legal move (coordinate notation) that the algebraic `san` names."""
    san = re.sub(r"[+#!?]+$", "", san)
    legal = position.legal_moves()
    if san in ("O-O", "O-O-O"):
        row = "1" if position.white_to_move else "8"
        wanted = ["e" + row + ("g" if san == "O-O" else "c") + row]
        return [m for m in legal if m in wanted and position.board[square("e" + row)]
                .upper() == "K"]
    found = re.fullmatch(r"([NBRQK])?([a-h])?([1-8])?x?([a-h][1-8])(?:=?([NBRQ]))?", san)
    if not found:
        return []
    piece, file, rank, target, promotion = found.groups()
    return [m for m in legal
            if m[2:4] == target and position.board[square(m[:2])].upper() == (piece or "P")
            and (file is None or m[0] == file) and (rank is None or m[1] == rank)
            and (m[4:].upper() == (promotion or ""))]


def legal_position(fen):
    """What is wrong with the position as a chess position, or None."""
    position = Position(fen)
    board = position.board
    if board.count("K") != 1 or board.count("k") != 1:
        return "not one king each"
    if any(p in ("P", "p") for p in board[:8] + board[56:]):
        return "a pawn on its first or last rank"
    if position.in_check(not position.white_to_move):
        return "the side not to move is in check"
    for right, king, rook in (("K", "e1", "h1"), ("Q", "e1", "a1"), ("k", "e8", "h8"),
                              ("q", "e8", "a8")):
        if right in position.castling and (board[square(king)] != ("K" if right.isupper()
                                           else "k") or board[square(rook)] !=
                                           ("R" if right.isupper() else "r")):
            return "castling right %s without king and rook at home" % right
    if position.ep is not None:
        pawn = position.ep - 8 if position.white_to_move else position.ep + 8
        if board[pawn] != ("p" if position.white_to_move else "P"):
            return "an en-passant square without the pawn that passed it"
    if not position.legal_moves():
        return "no legal move"
    return None


path = os.path.join(ROOT, "scripts", "gauntlet-openings.epd")
lines = [x for x in open(path, encoding="utf-8").read().splitlines()]
check(lines[0].startswith("#") and any("stockfish" in x.lower() for x in lines if
                                         x.startswith("#")), "the header says how")
openings = gauntlet.read_openings(path)
body = [x for x in lines if x and not x.startswith("#")]
check(len(openings) == len(body) and openings, "every line read: %d of %d"
      % (len(openings), len(body)))
keys = [" ".join(fen.split()[:4]) for fen, _ in openings]
check(len(set(keys)) == len(keys), "a position is repeated")
ids = [name for _, name in openings]
check(len(set(ids)) == len(ids), "a game is used twice")
games = {}
for fen, name in openings:
    problem = legal_position(fen)
    check(problem is None, "%s (%s): %s" % (fen, name, problem))
    file, number = re.fullmatch(r"(.+\.pgn)#(\d+)", name).groups()
    if file not in games:
        games[file] = openings_tool.game_moves(os.path.join(ROOT, "tests", "data", file))
    referee = Position()
    for san in games[file][int(number) - 1][:PLIES]:
        moves = san_move(referee, san)
        check(len(moves) == 1, "%s: %s names %r" % (name, san, moves))
        if len(moves) == 1:
            referee.play(moves[0])
    check(referee.fen() == fen, "%s: the game gives %s, the file %s" % (name, referee.fen(), fen))
for line in body:
    score = re.search(r'c0 "([+-]\d+)"', line)
    check(score is not None and abs(int(score.group(1))) <= 50, "not balanced: %s" % line)

engine = Engine(sys.argv[1], name="korvane")
try:
    engine.send("xboard")
    engine.send("new")
    engine.send("force")
    for fen, name in openings:
        engine.send("setboard " + fen)
        engine.send("fen")
        engine.sync(name)
    echoed = [t for _, t in engine.history if re.match(r"^[1-8pnbrqkPNBRQK/]+ [wb] ", t)]
    check(echoed == [fen for fen, _ in openings], "setboard and fen: %d positions read back, "
          "first difference %r" % (len(echoed), next(((a, b) for a, (b, _) in
                                                       zip(echoed, openings) if a != b), None)))
finally:
    engine.quit()   # its standard error read to the end
check(not engine.errors, "the engine complained: %r" % engine.errors[:3])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("gauntlet: Elo, verdicts, opponents, concurrency, order, relay and %d openings as "
      "expected" % len(openings))
