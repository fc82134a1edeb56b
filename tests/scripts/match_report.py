"""The report of scripts/match on records written the way xboard writes them: the score from
Korvane's side whichever colour it had, games lost by time forfeit, illegal move or crash
(an exit status other than QUIT's 0 or the termination signal's 143, a crash booked by
xboard as a loss on time counted once), refused opponent moves, and the PROTOVER and PING
answer times read from the debug log; for Korvane under UCI, the answer times, info strings
and illegal moves read from polyglot's log, and the thinking of each position of an
analysis session."""
import importlib.machinery
import importlib.util
import os
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
loader = importlib.machinery.SourceFileLoader("match", os.path.join(root, "scripts", "match"))
module_info = importlib.util.spec_from_loader("match", loader)
match = importlib.util.module_from_spec(module_info)
loader.exec_module(match)

GAME = """[Event "Computer Chess Game"]
[Site "vm"]
[Round "%d"]
[White "%s"]
[Black "%s"]
[Result "%s"]
[TimeControl "40/60"]

1. e4 {+0.10/9 1.2} e5 {-0.05/7 0.4} 2. Nf3 {+0.20/9 0.9} Nc6 {+0.16/7 0.3} 3. Bb5
{+0.22/9 1.1} {%s} %s
"""

# (Korvane's colour, result, xboard's reason) and what the report must make of it
GAMES = [
    ("white", "1-0", "Xboard adjudication: Checkmate"),
    ("black", "1-0", "Xboard adjudication: Checkmate"),        # a plain loss
    ("black", "0-1", "White wins on time"),                    # the opponent forfeited
    ("white", "0-1", "Black wins on time"),                    # Korvane forfeited
    ("black", "1-0", "Forfeit due to invalid move: e7e5 (e7e5) res=1"),
    ("white", "1/2-1/2", "Xboard adjudication: repetition draw"),
    ("white", "0-1", "Black wins on time"),                    # the crash below
]

LOG = """StartChildProcess (dir="/tmp") /tmp/korvane-wrapper
380 >first : xboard
protover 2
392 <first : tellicsnoalias set 1 Korvane the Chess Engine! v0.1.0
393 <first : feature done=0
395 <first : feature done=1
500 >first : ping 1
598 <first : pong 1
700 >second: ping 1
705 <second: pong 1
900 >first : usermove e7e5
901 <first : Illegal move: e7e5
1000 >first : ping 2
1100 <first : pong 2
"""


def games_file(directory):
    path = os.path.join(directory, "match.pgn")
    with open(path, "w") as f:
        for number, (colour, result, reason) in enumerate(GAMES, 1):
            white, black = ("Korvane", "fairymax") if colour == "white" else ("fairymax", "Korvane")
            f.write(GAME % (number, white, black, result, reason, result) + "\n")
    return path


with tempfile.TemporaryDirectory() as directory:
    games = match.parse_pgn(games_file(directory))
    assert len(games) == len(GAMES), games
    assert [g["reason"] for g in games] == [r for _, _, r in GAMES], games
    assert all(g["moves"] == 3 for g in games), [g["moves"] for g in games]
    log = os.path.join(directory, "debug.log")
    with open(log, "w") as f:
        f.write(LOG)
    entries, raw = match.read_log(log)

    score, faults, details, refused, unknown = match.summarise(games, entries, raw, "first",
                                                               [143, 139])
    assert score == {"win": 2, "loss": 4, "draw": 1, "unfinished": 0}, score
    # One time forfeit of its own; the second loss on time was the crash (exit 139).
    assert faults == {"time forfeit": 1, "illegal move": 1, "crash": 1}, faults
    assert refused == ["Illegal move: e7e5"], refused
    assert unknown == [], unknown
    assert len(details) == len(GAMES)

    # Normal exits only: both losses on time are forfeits.
    _, faults, _, _, _ = match.summarise(games, entries, raw, "first", [0, 143])
    assert faults == {"time forfeit": 2, "illegal move": 1, "crash": 0}, faults
    # No exit recorded, but xboard could not write to the engine: a crash.
    _, faults, _, _, _ = match.summarise(
        games, entries, raw + "Error writing to first chess program: Broken pipe\n", "first", [])
    assert faults["crash"] == 1 and faults["time forfeit"] == 1, faults

    protover, pings = match.latencies(entries, "first")
    assert protover == [15], protover
    assert pings == [98, 100], pings
    assert match.latencies(entries, "second") == ([], [5])

# polyglot's log of a UCI session: the answer times, Korvane's info strings and polyglot's
# report of an illegal engine move are read from it.
POLYGLOT_LOG = """1797869479.427 Adapter->Engine: uci
1797869479.447 Engine->Adapter: id name Korvane 0.1.0
1797869479.449 Engine->Adapter: uciok
1797869479.451 Adapter->Engine: isready
1797869479.46 Engine->Adapter: readyok
1797869479.533 Adapter->Engine: position startpos moves e2e4 e7e4
1797869479.534 Engine->Adapter: info string position: illegal move e7e4; the position is unchanged
1797869479.535 Engine->Adapter: info depth 1 seldepth 2 multipv 1 score cp 5 nodes 20 nps 1 pv e7e5
1797869479.600 Engine->Adapter: bestmove e7e4
1797869479.601 POLYGLOT ILLEGAL MOVE "e7e4"
"""
# xboard's debug log of an Analyze File session through polyglot: the thinking lines of
# each position, a new position with ANALYZE and with each move sent while analysing.
ANALYSIS_LOG = """100 >first : force
110 >first : usermove 110 >first : e2e4
111 >first : analyze
140 <first : 1 +97 0 57 e3
150 <first : 2 +0 19 283 e3 e6
160 >first : .
161 <first : stat01: 0 1 0 0 0
900 >first : usermove 900 >first : e7e5
950 <first : 1 -27 0 31 Nf3
1900 >first : usermove 1900 >first : g1f3
2900 >first : exit
2900 >first : force
2950 <first : 9 +12 100 5000 Nc6
"""

with tempfile.TemporaryDirectory() as directory:
    path = os.path.join(directory, "polyglot.log")
    with open(path, "w") as f:
        f.write(POLYGLOT_LOG)
    entries = match.read_polyglot_log(path)
    assert match.uci_latencies(entries) == ([22], [9]), match.uci_latencies(entries)
    complaints = match.uci_complaints(entries)
    assert complaints == ["info string position: illegal move e7e4; the position is unchanged",
                          'POLYGLOT ILLEGAL MOVE "e7e4"'], complaints
    assert match.loss_fault("polyglot: resign (illegal engine move by black: e7e4)") \
        == "illegal move"
    path = os.path.join(directory, "analysis.log")
    with open(path, "w") as f:
        f.write(ANALYSIS_LOG)
    entries, _ = match.read_log(path)
    positions = match.analysis_positions(entries)
    # The third position got no thinking before the analysis ended; what came after EXIT
    # belongs to none.
    assert positions == [["1 +97 0 57 e3", "2 +0 19 283 e3 e6"], ["1 -27 0 31 Nf3"], []], \
        positions
print("match report: score, faults and answer times as expected")
