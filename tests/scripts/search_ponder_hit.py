"""Pondering end to end: with HARD on, after its move the engine thinks on the position
after the reply it expects; when that reply comes after the ponder search has run at least
as long as a move's allotted time, the search reports "ponder hit: " with the ponder time
and plays the ponder result without a search of its own. Another reply is searched as usual."""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import Engine  # noqa: E402

engine = sys.argv[1]
FEN_LINE = r"[1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+"


def expected_reply(e, position):
    """The reply the engine ponders on: the one whose position heads its ponder output."""
    found, _ = e.expect(FEN_LINE, timeout=20)
    ponder_fen = found.group(0).split()[:4]
    for m in position.legal_moves():
        after = position.copy()
        after.play(m)
        if after.fen().split()[:4] == ponder_fen:
            return m
    raise AssertionError("no legal move leads to the pondered position %s" % ponder_fen)


def engine_move(e, position):
    found, before = e.expect(r"move (\S+)", timeout=30)
    position.play(found.group(1))
    return before


def game(hit):
    e = Engine(engine)
    position = Position()
    for line in ("xboard", "new", "hard", "st 1", "usermove e2e4"):
        e.send(line)
    position.play("e2e4")
    engine_move(e, position)
    reply = expected_reply(e, position)
    if not hit:
        reply = next(m for m in position.legal_moves() if m != reply)
    time.sleep(1.5)  # the ponder search outlasts the 1,000 ms a move gets
    e.send("usermove " + reply)
    position.play(reply)
    before = engine_move(e, position)
    hits = [line for line in before if line.startswith("ponder hit")]
    if hit:
        assert len(hits) == 1, before
        assert re.fullmatch(r"ponder hit: \d+", hits[0]), hits[0]
        assert int(hits[0].split()[-1]) >= 1000, hits[0]
        # The ponder result is played as it is: no search of its own follows the hit.
        assert before[-1] == hits[0], before[before.index(hits[0]):]
    else:
        assert not hits, before
    e.send("quit")
    assert e.proc.wait(timeout=30) == 0


game(hit=True)
game(hit=False)
print("ok")
