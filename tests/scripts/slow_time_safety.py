"""Time safety in self-play: two engine processes play through the protocol, as a front end
connects them, first under LEVEL 0 0:05 0 (five seconds for the whole game, the clock sent
with TIME before every move), then under ST 0 (no time at all per move). The driver keeps
each engine's five-second clock from the time between sending a move and reading the
reply: no engine may ever run out of it, and under ST 0 every move must come within a
second. For every move the overrun of the engine's own deadline (the allocation of
its time control, measured from the moment the move was sent) is recorded; the worst is
printed.

Timing under the sanitizers says nothing about the Release program, hence the name: this
test runs in the Release pass only."""
import math
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import Engine, MOVE, RESULT, start_xboard_mode  # noqa: E402
from machine_speed import slowdown  # noqa: E402

ENGINE = sys.argv[1]
# On a loaded machine the engine gets less of every second: its clock and the limit grow
# with how much slower the machine runs the engine's own work now.
SLOWDOWN = slowdown(ENGINE)
GAME_SECONDS = int(math.ceil(5 * SLOWDOWN))
FORBID = r"(Illegal move: .*|Unrecognized command: .*|pong .*)"
# A game still going after this many plies is stopped here. Without an increment every move
# costs the clock something however little the engine thinks (reading the move, writing the
# reply), so a long enough game is lost on time by any engine; 60 moves each is a long game.
MAX_PLIES = 120
ST0_LIMIT = 1.0 * SLOWDOWN   # seconds within which a move must come under ST 0
MIN_PLIES = 150        # moves timed under each control, over as many games as that takes
MAX_GAMES = 3


def allocation(centiseconds):
    """The engine's budget for a move in sudden death: (remaining - 1) / 25 ms."""
    return int((centiseconds * 10 - 1) / 25) / 1000.0


def play(label, setup, clocked, white, black):
    referee = Position()
    engines = {True: white, False: black}
    for e in (white, black):
        e.send("new")
        for line in setup:
            e.send(line)
        e.sync("ready")
    white.send("force")
    clock = {True: float(GAME_SECONDS), False: float(GAME_SECONDS)}
    worst = (float("-inf"), None)
    last = None
    plies = 0
    while plies < MAX_PLIES and referee.status() == "*":
        side = referee.white_to_move
        mover = engines[side]
        budget = 0.0
        lines = []
        if clocked:
            centis = max(0, int(clock[side] * 100))
            lines += ["time %d" % centis, "otim %d" % max(0, int(clock[not side] * 100))]
            budget = allocation(centis)
        lines.append("go" if last is None else "usermove " + last)
        # One write, as a front end sends the three lines together.
        sent = mover.send("\n".join(lines))
        found, _ = mover.expect(MOVE, timeout=30.0, forbid=FORBID + "|" + RESULT)
        elapsed = mover.history[-1][0] - sent
        overrun = elapsed - budget
        if overrun > worst[0]:
            worst = (overrun, "%s ply %d: %.1f ms for a budget of %.1f ms"
                     % (mover.name, plies + 1, elapsed * 1000, budget * 1000))
        clock[side] -= elapsed
        assert clock[side] > 0, "%s: %s ran out of time at ply %d (%.1f ms over)" % (
            label, mover.name, plies + 1, -clock[side] * 1000)
        if not clocked:
            assert elapsed < ST0_LIMIT, "%s: %s took %.0f ms at ply %d" % (
                label, mover.name, elapsed * 1000, plies + 1)
        last = found.group(1)
        referee.play(last)
        plies += 1
    for e in (white, black):
        e.send("force")
        e.sync("done")
    return plies, worst, clock


def main():
    white, black = Engine(ENGINE, "first"), Engine(ENGINE, "second")
    try:
        for e in (white, black):
            start_xboard_mode(e)
        level = "level 0 %d:%02d 0" % divmod(GAME_SECONDS, 60)
        print("machine slowdown %.2f: %d s a game" % (SLOWDOWN, GAME_SECONDS))
        for label, setup, clocked in ((level, [level], True), ("st 0", ["st 0"], False)):
            # Games, the colours swapped each time, until enough moves have been timed.
            begun = time.monotonic()
            plies, games, worst, least = 0, 0, (float("-inf"), None), float(GAME_SECONDS)
            while plies < MIN_PLIES and games < MAX_GAMES:
                n, game_worst, clock = play(label, setup, clocked, white, black)
                plies, games = plies + n, games + 1
                worst = max(worst, game_worst)
                least = min(least, clock[True], clock[False])
                white, black = black, white
            print("%s: %d games, %d plies in %.1f s; worst overrun %.1f ms (%s); least time "
                  "left on a clock %.2f s" % (label, games, plies, time.monotonic() - begun,
                                              worst[0] * 1000, worst[1], least))
        for e in (white, black):
            assert e.quit() == 0, "%s did not exit with status 0" % e.name
    finally:
        for e in (white, black):
            e.kill()


main()
