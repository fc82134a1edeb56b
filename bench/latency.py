#!/usr/bin/env python3
"""How fast the engine program answers: a PING while idle, a PING while it ponders (the
ponder search must end and the line be read), and the opponent's move while it ponders
with almost nothing on its clock (the answer must come at once: a ponder hit or a short
search). Prints the worst and the median of each over a number of trials.

    bench/latency.py ENGINE [TRIALS]
"""
import os
import statistics
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "scripts", "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import MOVE, Engine, start_xboard_mode  # noqa: E402

FEN_LINE = r"[1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+"


def report(label, delays):
    delays = sorted(delays)
    print("%-40s worst %7.1f ms   median %6.1f ms   (%d trials)"
          % (label, delays[-1] * 1000, statistics.median(delays) * 1000, len(delays)))


def main():
    engine = os.path.abspath(sys.argv[1])
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    idle, pondering, answers = [], [], []
    e = Engine(engine)
    start_xboard_mode(e)
    for i in range(trials):
        time.sleep(0.15)   # idle: the command loop waits for input
        sent = e.send("ping idle%d" % i)
        e.expect("pong idle%d" % i, timeout=10)
        idle.append(e.history[-1][0] - sent)
    e.quit()

    for i in range(trials):
        e = Engine(engine)
        start_xboard_mode(e)
        for line in ("new", "hard", "level 0 0:10 0.1", "time 1000", "otim 1000",
                     "usermove e2e4"):
            e.send(line)
        found, _ = e.expect(MOVE, timeout=30)
        position = Position()
        position.play("e2e4")
        position.play(found.group(1))
        found, _ = e.expect(FEN_LINE, timeout=30)    # pondering
        pondered = found.group(0).split()[:4]
        time.sleep(0.3)
        sent = e.send("ping p%d" % i)
        e.expect("pong p%d" % i, timeout=30)
        pondering.append(e.history[-1][0] - sent)
        found, _ = e.expect(FEN_LINE, timeout=30)    # pondering again after the PING
        time.sleep(0.5)
        reply = next(m for m in position.legal_moves()
                     if (lambda a: (a.play(m), a.fen().split()[:4] == pondered)[1])(position.copy()))
        e.send("time 20")
        e.send("otim 1000")
        sent = e.send("usermove " + reply)
        e.expect(MOVE, timeout=30)
        answers.append(e.history[-1][0] - sent)
        e.quit()

    report("PING while idle", idle)
    report("PING while pondering", pondering)
    report("expected move while pondering, 0.2 s left", answers)


main()
