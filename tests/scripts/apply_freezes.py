#!/usr/bin/env python3
"""APPLY freezes the engine: after NEW (the engine plays Black) and APPLY e4 it is Black's
turn, yet the engine makes no move until GO; then it answers with a legal move for Black.
The applied move is written in its bracketed form on standard error.

Usage: apply_freezes.py ENGINE
"""
import os
import sys
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import Engine, MOVE, PROTOCOL_LINE  # noqa: E402

NOT_PROTOCOL = r"(?!%s$).*" % PROTOCOL_LINE


def main(path):
    e = Engine(path)
    try:
        referee = Position()
        e.send("new")
        e.send("sd 2")
        e.send("apply e4")
        referee.play("e2e4")
        e.quiet_for(1.5, allowed=NOT_PROTOCOL)
        e.sync("frozen")
        e.send("go")
        found, _ = e.expect(MOVE, timeout=30.0, skip=NOT_PROTOCOL)
        assert found.group(1) in referee.legal_moves(), found.group(1)
        e.sync("done")
        assert e.quit() == 0
        errors = [text for _, text in e.errors]
        assert errors == ["[Move from 12 => 28 WHITE PAWN NULL_KIND NULL_KIND 0]"], errors
    except Exception:
        traceback.print_exc()
        e.kill()
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
