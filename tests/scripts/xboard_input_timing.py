"""What the engine does with the xboard protocol's lines that come with the command giving it
its move, or while it searches, sent both ways a front end sends them: in the same write as
that command, and 0.3 s apart. The outcome must not depend on the timing:

- a PING is answered after the engine's move; "?" makes it move at once; lines handled
  during a search (POST, OTIM, DRAW, ...) leave its time alone;
- FORCE ends the engine's search without a move: in force mode the engine never moves;
- PAUSE holds the engine's search, or its pondering, with nothing written and the clock
  stopped; RESUME goes on where it stood, with the time it had left; a command that ends a
  search (FORCE, NEW, QUIT) ends the pause too, the move not played.

At the console the lines waiting still run before the engine thinks.
Every wait is for a line of the engine's; the only fixed pauses are the 0.3 s between the
lines of the second timing, and the lengths of the pauses under test.
"""
import os
import re
import sys
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import MOVE, Engine, start_xboard_mode  # noqa: E402

ENGINE = sys.argv[1]
FEN_LINE = r"[1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+"
THINKING = r" *(\d+) +(-?\d+) +(\d+) +(\d+)   .*"
AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"
TIMINGS = ("one write", "0.3 s apart")


def send(e, lines, timing):
    """The lines in one write, or one by one 0.3 s apart; the time the first was sent."""
    if timing == "one write":
        return e.send("\n".join(lines))
    first = e.send(lines[0])
    for line in lines[1:]:
        time.sleep(0.3)
        e.send(line)
    return first


def xboard_engine(*settings):
    e = Engine(ENGINE)
    start_xboard_mode(e)
    for line in ("new",) + settings:
        e.send(line)
    return e


def ping_after_the_move(timing):
    e = xboard_engine("st 2")
    send(e, ["usermove e2e4", "ping 1"], timing)
    _, before = e.expect(r"pong 1", timeout=60)
    assert [t for t in before if re.fullmatch(MOVE, t)], before
    assert e.quit() == 0


def move_now(timing):
    e = xboard_engine("st 60")
    sent = send(e, ["usermove e2e4", "?"], timing)
    e.expect(MOVE, timeout=60)
    took = e.history[-1][0] - sent
    # The move comes long before the 60 s the search had.
    assert took < 30, "moved %.1f s after the ?" % took
    e.sync("after")
    assert e.quit() == 0


def lines_that_leave_the_search_alone(timing):
    e = xboard_engine("st 2")
    sent = send(e, ["usermove e2e4", "post", "otim 6000", "draw", "computer", "ping 2"], timing)
    _, before = e.expect(r"pong 2", timeout=60)
    moves = [i for i, t in enumerate(before) if re.fullmatch(MOVE, t)]
    assert len(moves) == 1, before
    took = e.history[-1][0] - sent
    assert took > 1.9, "the search ended after %.2f s, not its 2 s" % took
    # POST, handled during the search, switched its thinking on.
    assert any(re.fullmatch(THINKING, t) for t in before[:moves[0]]), before
    assert e.quit() == 0


def force_ends_the_search_without_a_move(timing):
    e = xboard_engine("st 60")
    send(e, ["usermove e2e4", "force", "ping 3"], timing)
    _, before = e.expect(r"pong 3", timeout=60)
    assert not [t for t in before if re.fullmatch(MOVE, t)], before
    e.send("fen")
    assert e.expect(FEN_LINE, timeout=10)[0].group(0) == AFTER_E4
    # Force mode: a move of Black's is answered by nothing; GO makes the engine play.
    e.send("usermove e7e5")
    assert not [t for t in e.sync("forced") if re.fullmatch(MOVE, t)]
    e.send("st 1")
    e.send("go")
    position = Position()
    for m in ("e2e4", "e7e5"):
        position.play(m)
    assert e.expect(MOVE, timeout=60)[0].group(1) in position.legal_moves()
    assert e.quit() == 0


def pause_and_resume_the_engines_move(timing):
    # The search had 2 s; it is held 3 s after 0.3 s (or at once): without the clock stopped
    # the deadline passes while it is held, and the move comes right after RESUME.
    e = xboard_engine("post", "st 2")
    sent = send(e, ["usermove e2e4", "pause"], timing)
    e.quiet_for(0.5, allowed=FEN_LINE + r"|Ply .*|" + THINKING)   # held by then
    held = time.monotonic()
    e.quiet_for(3.0)   # nothing at all while paused
    e.send("resume")
    resumed = time.monotonic()
    _, before = e.expect(MOVE, timeout=60)
    took = e.history[-1][0] - sent
    assert took > 2.0 + (resumed - held) - 0.2, \
        "moved %.2f s after the move, %.2f s of them paused" % (took, resumed - held)
    # The same search went on: one search header in all (held at once, it is written after
    # RESUME), and its own clock (the time column, in centiseconds) leaves the pause out.
    assert len([t for _, t in e.history if re.fullmatch(FEN_LINE, t)]) == 1, e.tail(40)
    times = [int(re.fullmatch(THINKING, t).group(3)) for t in e.tail(40)
             if re.fullmatch(THINKING, t)]
    assert times and times[-1] < 200 + 150, times
    e.sync("resumed")
    assert e.quit() == 0


def pause_and_resume_pondering(timing):
    e = xboard_engine("post", "hard", "st 1")
    e.send("usermove e2e4")
    e.expect(MOVE, timeout=60)
    e.expect(FEN_LINE, timeout=60)   # the ponder search's position
    e.expect(THINKING, timeout=60)
    send(e, ["pause", "ping 4"], timing)
    e.expect(r"pong 4", timeout=60)
    e.quiet_for(2.0)   # no pondering while paused
    e.send("resume")
    # Pondering goes on where it stood: thinking lines, and no new search.
    e.expect(THINKING, timeout=60, forbid=FEN_LINE + "|" + MOVE)
    e.sync("pondering")
    assert e.quit() == 0


def commands_that_end_a_pause(timing):
    # FORCE (xboard's Edit Game), NEW (a new game) and QUIT while the engine's search is
    # held: the move is not played, the pause is over.
    for ending in ("force", "new", "quit"):
        e = xboard_engine("st 60")
        send(e, ["usermove e2e4", "pause"], timing)
        e.quiet_for(0.5, allowed=FEN_LINE + r"|Ply .*|" + THINKING)
        e.send(ending)
        if ending == "quit":
            assert e.proc.wait(timeout=60) == 0
            assert not [t for _, t in e.history if re.fullmatch(MOVE, t)], e.history
            continue
        assert not [t for t in e.sync(ending) if re.fullmatch(MOVE, t)], ending
        # No longer paused: the engine plays when it is its turn.
        e.send("st 1")
        e.send("go" if ending == "force" else "usermove d2d4")
        e.expect(MOVE, timeout=60)
        assert e.quit() == 0


def console_keeps_the_order_of_a_script():
    e = Engine(ENGINE)
    e.send("new\nst 1\nusermove e2e4\nping 5")
    _, before = e.expect(r"pong 5", timeout=60)
    assert not [t for t in before if t.startswith("move ")], before
    e.expect(r"move \S+", timeout=60)
    assert e.quit() == 0


CASES = [ping_after_the_move, move_now, lines_that_leave_the_search_alone,
         force_ends_the_search_without_a_move, pause_and_resume_the_engines_move,
         pause_and_resume_pondering, commands_that_end_a_pause]


def main():
    failures = []
    runs = [(case, timing) for case in CASES for timing in TIMINGS]
    runs.append((console_keeps_the_order_of_a_script, None))
    for case, timing in runs:
        label = case.__name__ + ("" if timing is None else " (%s)" % timing)
        try:
            case() if timing is None else case(timing)
            print("ok   " + label)
        except Exception:
            failures.append(label)
            print("FAIL %s\n%s" % (label, traceback.format_exc()))
    print("%d passed, %d failed" % (len(runs) - len(failures), len(failures)))
    sys.exit(1 if failures else 0)


main()
