"""PLAYSELF: the engine plays a whole game against itself and prints every position. Its
input is at end of file, so every search stops at its first poll and the game is quick.
The printed positions must start with the initial one, follow one another by legal moves
(checked by an independent referee), and the game must end where the referee says it is
over, with the matching result line as the last thing on the protocol stream.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402

engine = sys.argv[1]
run = subprocess.run([engine], input=b"playself\nfen\ndtc\n", stdout=subprocess.PIPE,
                     stderr=subprocess.PIPE, timeout=600)
assert run.returncode == 0, "exit status %d" % run.returncode
lines = run.stdout.decode().split("\n")

STATE = re.compile(r"([wb]) (\S+) (\S+) (\d+) (\d+)")
ROW = re.compile(r"([.pnbrqkPNBRQK] ){7}[.pnbrqkPNBRQK]")


def diagram_of(position):
    fen = position.fen().split()
    rows = []
    for rank in range(7, -1, -1):
        rows.append(" ".join(position.board[rank * 8 + f] or "." for f in range(8)))
    return [" ".join(fen[1:])] + rows


# Each position: a state line and eight rows, then an empty line (two newlines).
diagrams = []
i = 0
while i < len(lines):
    if (STATE.fullmatch(lines[i]) and i + 9 < len(lines)
            and all(ROW.fullmatch(lines[i + k]) for k in range(1, 9)) and lines[i + 9] == ""):
        diagrams.append((i, lines[i:i + 9]))
        i += 10
    else:
        i += 1
assert len(diagrams) >= 2, "expected the positions of a game, got %d" % len(diagrams)

referee = Position()
assert diagrams[0][1] == diagram_of(referee), "first position: %r" % diagrams[0][1]
for number, (_, diagram) in enumerate(diagrams[1:], 1):
    successors = []
    for m in referee.legal_moves():
        after = referee.copy()
        after._make(m)
        if diagram_of(after) == diagram:
            successors.append(m)
    assert successors, "position %d follows from no legal move of %s:\n%s" % (
        number, referee.fen(), "\n".join(diagram))
    referee.play(successors[0])

# Repetitions do not end this game (its positions are not recorded), so the referee's
# verdict without the repetition count is what counts.
referee.seen = {}
expected = referee.status()
assert expected != "*", "the last position printed is not the end of a game: %s" % referee.fen()
tail = [t for t in lines[diagrams[-1][0] + 10:] if t]
results = [t for t in tail if re.fullmatch(r"1-0 \{White mates\}|0-1 \{Black mates\}|"
                                           r"1/2-1/2 \{Draw\}", t)]
assert results == [expected], "after the last position: %r, expected %r" % (tail[:5], expected)
# The board stays at the final position and the control at one second a move.
final = referee.fen()
assert final in tail, "FEN after PLAYSELF: %r, expected %r" % (tail, final)
assert "fixed_time:      1000" in tail, tail
print("playself: %d plies, %s" % (len(diagrams) - 1, expected))
