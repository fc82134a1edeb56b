"""A ponder search that has nothing left to find waits for the opponent instead of starting
over: in a won ending the ponder search finds the mate and runs out of iterations quickly.
It must then print nothing more (no new search header), read the opponent's move at once
when it comes and play the ponder result ("ponder hit"), well inside a nearly empty clock.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import Engine, start_xboard_mode  # noqa: E402

FEN_LINE = r"[1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+"
STATISTICS_END = r"dlt: .*"

START = "8/7p/2k5/4R2p/5P2/2p2K2/8/qq6 b - - 3 60"
e = Engine(sys.argv[1])
start_xboard_mode(e)
# The engine's own move comes from a fixed depth (its clock too large to matter), so that it
# is the same however loaded the machine is; then its clock is nearly empty.
for line in ("new", "hard", "level 0 0:10 0.1", "sd 5", "force", "setboard " + START,
             "time 100000", "otim 481", "go"):
    e.send(line)
found, _ = e.expect(r"move (\S+)", timeout=60)
position = Position(START)
position.play(found.group(1))
# The ponder search on the position after the reply the engine expects runs to its end
# (Black mates soon whatever the first move was).
found, _ = e.expect(FEN_LINE, timeout=60)
pondered = found.group(0).split()[:4]
reply = None
for m in position.legal_moves():
    after = position.copy()
    after.play(m)
    if after.fen().split()[:4] == pondered:
        reply = m
assert reply, "no legal reply leads to the pondered position %s" % pondered
e.expect(STATISTICS_END, timeout=120)
# Finished: nothing more may be printed while the opponent thinks, nor after the clock
# commands that xboard sends before the move, when each comes on its own.
e.quiet_for(1.0)
for line in ("time 20", "otim 481"):
    e.send(line)
    e.quiet_for(0.5)
sent = e.send("usermove " + reply)
found, before = e.expect(r"move (\S+)", timeout=30)
delay = e.history[-1][0] - sent
assert any(re.fullmatch(r"ponder hit: \d+", line) for line in before), before
assert not any(re.fullmatch(FEN_LINE, line) for line in before), before   # no new search
print("answer to the expected move %.3f s after it was sent" % delay)
assert e.quit() == 0
print("ok")
