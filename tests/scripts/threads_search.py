"""The multi-threaded search through the engine program: PROTOVER offers smp=1, CORES sets the threads between moves (refusing counts it cannot use
with an error report), and a short game with pondering on is played at a second a move with
several threads: every move legal and in time, every ponder search ended by the reply, the
program ending with status 0 and nothing but the refusals on standard error (a sanitizer
report there fails the test too)."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import MOVE, Engine  # noqa: E402

engine = sys.argv[1]
e = Engine(engine)
e.send("xboard")
e.send("protover 2")
_, before = e.expect("feature done=1", timeout=30)
features = [line for line in before if line.startswith("feature ")]
assert "feature smp=1" in features, features

e.send("cores 4")
for line in ("new", "hard", "st 1"):
    e.send(line)
position = Position()
for ply, cores in enumerate((4, 2, 1, 3, 8, 4)):
    if ply > 0:
        e.send("cores %d" % cores)
    if ply == 2:
        e.send("cores 0")
        e.send("cores 65")
    reply = position.legal_moves()[0]
    e.send("usermove " + reply)
    position.play(reply)
    found, _ = e.expect(MOVE, timeout=60)
    move = found.group(1)
    assert move in position.legal_moves(), (move, position.fen())
    position.play(move)
    e.sync("ply%d" % ply)
e.send("quit")
assert e.proc.wait(timeout=60) == 0
e._err.join(timeout=5)
errors = [text for _, text in e.errors]
expected = ["Caught exception at top level: threads: 0 is out of range (1 to 64)",
            "Caught exception at top level: threads: 65 is out of range (1 to 64)"]
assert errors == expected, errors
print("ok")
