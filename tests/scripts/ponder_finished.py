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
from engine_driver import Engine, start_xboard_mode  # noqa: E402

FEN_LINE = r"[1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+"
STATISTICS_END = r"dlt: .*"

e = Engine(sys.argv[1])
start_xboard_mode(e)
for line in ("new", "hard", "level 0 0:10 0.1", "force",
             "setboard 8/7p/2k5/4R2p/5P2/2p2K2/8/qq6 b - - 3 60", "time 310", "otim 481", "go"):
    e.send(line)
e.expect(r"move b1d3", timeout=30)
# The ponder search on the position after the expected reply Re5-e3 runs to its end.
e.expect(FEN_LINE, timeout=30)
e.expect(STATISTICS_END, timeout=60)
# Finished: nothing more may be printed while the opponent thinks.
e.quiet_for(1.0)
for line in ("time 20", "otim 481"):
    e.send(line)
sent = e.send("usermove e5e3")
found, before = e.expect(r"move (\S+)", timeout=30)
delay = e.history[-1][0] - sent
assert any(re.fullmatch(r"ponder hit: \d+", line) for line in before), before
assert not any(re.fullmatch(FEN_LINE, line) for line in before), before   # no new search
print("answer to the expected move %.3f s after it was sent" % delay)
assert e.quit() == 0
print("ok")
