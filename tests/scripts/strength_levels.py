"""The strength options through the xboard protocol and at the console, as a front end's
settings dialog and a person set them:

- PROTOVER announces UCI_LimitStrength, UCI_Elo and Strength Seed; OPTION takes them, and
  refuses values out of range with an error that names the option;
- at a level and seed the engine plays the same game in two fresh processes, also with
  pondering asked for (there is none at a level) and whatever the machine's load (the level
  limits the search by nodes and plies, not by time); another seed plays another game;
- every move is legal (checked by an independent referee).

    strength_levels.py path/to/korvane
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import MOVE, Engine, start_xboard_mode  # noqa: E402

ENGINE = sys.argv[1]
PLIES = 14


def options(e, elo, seed):
    for line in ("option UCI_LimitStrength=1", "option UCI_Elo=%d" % elo,
                 "option Strength Seed=%d" % seed):
        e.send(line)


def game(xboard, elo, seed):
    """The moves of a game of the engine against itself at the level, each side in turn
    asked with GO, under a clock of 40 moves in 2 minutes."""
    e = Engine(ENGINE)
    if xboard:
        start_xboard_mode(e)
    options(e, elo, seed)
    for line in ("new", "hard", "post", "level 40 2 0"):
        e.send(line)
    referee = Position()
    moves = []
    for _ in range(PLIES):
        e.send("go")
        found, _ = e.expect(MOVE, timeout=60)
        move = found.group(1)
        assert move in referee.legal_moves(), "illegal %s in %s" % (move, referee.fen())
        referee.play(move)
        moves.append(move)
    errors = [t for _, t in e.errors if "Caught exception" in t or "Error" in t]
    assert not errors, errors
    assert e.quit() == 0
    return moves


def features_and_refusals():
    e = Engine(ENGINE)
    e.send("xboard")
    e.send("protover 2")
    _, before = e.expect(r"feature done=1", timeout=10)
    for feature in ('feature option="UCI_LimitStrength -check 0"',
                    'feature option="UCI_Elo -spin 1500 800 2200"',
                    'feature option="Strength Seed -spin 0 0 2147483647"'):
        assert feature in before, (feature, before)
    # At the console and in the xboard protocol alike: a bad value is refused by name.
    for bad in ("option UCI_Elo=700", "option UCI_Elo=2300", "option UCI_LimitStrength=yes",
                "option Strength Seed=-3"):
        e.send(bad)
    e.sync()
    # The refusals come on standard error, which is read apart from the pong: waited for.
    refused, end = [], time.monotonic() + 30
    while len(refused) < 4 and time.monotonic() < end:
        time.sleep(0.02)
        refused = [t for _, t in e.errors if "is out of range" in t]
    assert len(refused) == 4 and all(re.search(r"OPTION (UCI_Elo|UCI_LimitStrength|Strength "
                                               r"Seed): ", t) for t in refused), e.errors
    assert e.quit() == 0


def main():
    features_and_refusals()
    for xboard in (True, False):
        first = game(xboard, 1350, 11)
        again = game(xboard, 1350, 11)
        assert again == first, "%s: %s, then %s" % ("xboard" if xboard else "console", first,
                                                    again)
        other = game(xboard, 1350, 12)
        assert other != first, "another seed, the same game: %s" % first
    print("ok: the options are announced and checked; a level's game repeats for its seed")


if __name__ == "__main__":
    main()
