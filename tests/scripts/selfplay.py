"""Two engine processes play whole games against each other through the protocol, the way a
front end connects them: every move one engine announces is checked against an independent
referee and forwarded to the other as USERMOVE. Each game must end with the result line the
referee expects, written by both engines, with both boards agreeing with the referee; no
process may die or answer a legal move with "Illegal move".
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import Engine, MOVE, RESULT, start_xboard_mode  # noqa: E402

engine_path = sys.argv[1]

# A move or a result is always awaited among thinking output; these lines may never appear
# while waiting for a move.
FORBID = r"(Illegal move: .*|Unrecognized command: .*|pong .*)"
FEN = r"([rnbqkpRNBQKP1-8/]+ [wb] \S+) \S+ \d+ \d+"

# (label, set-up lines for both engines, clock: (moves per control, seconds), or None when
# the front end sends no TIME commands)
# The clocks are short so that a whole game takes seconds: every rule checked here holds
# whatever the time a move gets.
GAMES = [
    ("40 moves in 6 s", ["level 40 0:06 0"], (40, 6)),
    ("fixed depth 3", ["sd 3"], None),
    ("40 moves in 6 s, both pondering", ["level 40 0:06 0", "hard"], (40, 6)),
]
GAME_TIMEOUT = 300.0


def play_game(label, setup, clock, white, black, log):
    referee = Position()
    engines = {True: white, False: black}
    for e in (white, black):
        e.send("new")
        for line in setup:
            e.send(line)
    remaining = {True: 0.0, False: 0.0}
    made = {True: 0, False: 0}
    lowest = [float("inf")]
    if clock:
        remaining = {True: float(clock[1]), False: float(clock[1])}
    white.send("force")   # a front end plays White's engine by FORCE, clocks, then GO
    started = time.monotonic()
    last_move = None
    while True:
        side = referee.white_to_move
        mover, other = engines[side], engines[not side]
        if clock:
            mover.send("time %d" % max(0, int(remaining[side] * 100)))
            mover.send("otim %d" % max(0, int(remaining[not side] * 100)))
        sent = mover.send("go" if last_move is None else "usermove " + last_move)
        if time.monotonic() - started > GAME_TIMEOUT:
            raise AssertionError("%s: game not over after %.0f s at %s"
                                 % (label, GAME_TIMEOUT, referee.fen()))
        found, _ = mover.expect(MOVE, timeout=60.0, forbid=FORBID + "|" + RESULT)
        move = found.group(1)
        elapsed = mover.history[-1][0] - sent
        if clock:
            # The clock is kept as a front end keeps it and sent with TIME, so the engines
            # allocate their time as in a real game. Running out of it is not judged here:
            # on a loaded machine (the sanitizer run, few cores) it says more about the
            # machine than about the engine; the xboard match judges forfeits.
            remaining[side] -= elapsed
            made[side] += 1
            lowest[0] = min(lowest[0], remaining[side])
            if clock[0] > 0 and made[side] % clock[0] == 0:
                remaining[side] += clock[1]
        try:
            referee.play(move)
        except ValueError as error:
            raise AssertionError("%s: %s played an illegal move: %s" % (label, mover.name, error))
        log.append(move)
        result = referee.status()
        if result != "*":
            found, _ = mover.expect(RESULT, timeout=10.0, forbid=FORBID + "|" + MOVE)
            assert found.group(0) == result, "%s: %s wrote %r, expected %r after %s" % (
                label, mover.name, found.group(0), result, " ".join(log))
            other.send("usermove " + move)
            found, _ = other.expect(RESULT, timeout=10.0, forbid=FORBID + "|" + MOVE)
            assert found.group(0) == result, "%s: %s wrote %r, expected %r" % (
                label, other.name, found.group(0), result)
            # Neither engine may move once the game is over.
            for e in (white, black):
                e.sync("over")
                e.quiet_for(0.5, allowed=r"(?!move |1-0|0-1|1/2-1/2).*")
            expected_fen = re.fullmatch(FEN, referee.fen()).group(1)
            for e in (white, black):
                e.send("fen")
                found, _ = e.expect(FEN, timeout=10.0)
                assert found.group(1) == expected_fen, "%s: %s ends at %r, referee at %r" % (
                    label, e.name, found.group(0), referee.fen())
            return result, len(log), lowest[0]
        last_move = move


def main():
    white = Engine(engine_path, "white")
    black = Engine(engine_path, "black")
    try:
        for e in (white, black):
            start_xboard_mode(e)
        for label, setup, clock in GAMES:
            moves = []
            begun = time.monotonic()
            result, plies, lowest = play_game(label, setup, clock, white, black, moves)
            print("%s: %s after %d plies in %.1f s%s" % (
                label, result, plies, time.monotonic() - begun,
                ", lowest clock %.2f s" % lowest if clock else ""))
            # Swap colours so that each process plays both sides.
            white, black = black, white
        for e in (white, black):
            status = e.quit()
            assert status == 0, "%s exited with status %s" % (e.name, status)
    finally:
        for e in (white, black):
            e.kill()
    print("selfplay: %d games, every move legal, every result as expected" % len(GAMES))


main()
