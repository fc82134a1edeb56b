"""Long tools stop when the user asks: "?" or "quit" sent while PERFT, DIV, an EPD count,
TESTHASHING or DUMPPAWNS runs, or the end of the input, ends the tool early with what it has
written left complete; "?" leaves the session running, "quit" and the end of input end the
program. Commands sent ahead of time (a suite on a pipe, a file on standard input) never
stop a tool: it runs to its end first. So the stop is sent only once the tool is seen to
run: the engine, idle after a PING round trip, has used processor time since.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from engine_driver import Engine  # noqa: E402

ENGINE = os.path.abspath(sys.argv[1])
KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"
PERFT_LINE = r"perft \(\d+\) = +\d+, +\d+\.\d\d seconds"
# Each of these runs for minutes when left alone.
LONG_TOOLS = [
    ("PERFT", ["perft 20"]),
    ("DIV", ["div 9"]),
    ("EPD", ["epd %s ;D7 374190009323" % KIWIPETE]),
    ("TESTHASHING", ["setboard %s 0 1" % KIWIPETE, "testhashing"]),
]


def stopped_message(e, tool, timeout=60.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if any((tool + " stopped by the input") in text for _, text in e.errors):
            return
        time.sleep(0.05)
    raise AssertionError("%s: no stop message; stderr %r" % (tool, e.errors[-3:]))


def start_tool(lines):
    """An engine running the tool of `lines`, with nothing else waiting."""
    e = Engine(ENGINE)
    e.sync("idle")
    idle = e.cpu_seconds()
    for line in lines:
        e.send(line)
    e.wait_busy(idle)
    return e


def question_mark_stops_and_the_session_goes_on():
    for tool, lines in LONG_TOOLS:
        e = start_tool(lines)
        e.send("?")
        stopped_message(e, tool)
        before = e.sync("after-" + tool)
        if tool == "PERFT":
            assert before and all(re.fullmatch(PERFT_LINE, t) for t in before), before
        assert e.quit() == 0


def quit_and_end_of_input_end_the_program():
    for ending in ("quit", "close"):
        for tool, lines in LONG_TOOLS:
            e = start_tool(lines)
            if ending == "quit":
                e.send("quit")
            else:
                e.proc.stdin.close()
            assert e.proc.wait(timeout=60) == 0, (tool, ending)


def dump_pawns_stops_with_whole_lines():
    with tempfile.TemporaryDirectory() as work:
        e = Engine(ENGINE, cwd=work)
        e.send("st 0")
        e.send("dumppawns")
        dump = os.path.join(work, "pawn_struct")
        while not (os.path.exists(dump) and os.path.getsize(dump) > 0):   # it runs
            assert e.alive(), e.errors
            time.sleep(0.05)
        e.send("quit")
        assert e.proc.wait(timeout=60) == 0
        with open(os.path.join(work, "pawn_struct")) as f:
            data = f.read()
        assert data and data.endswith("\n"), len(data)
        assert all(len(line) == 256 for line in data.split("\n")[:-1])


def commands_sent_ahead_do_not_stop_a_tool():
    # The whole input is there before the tool starts, on a pipe and as a file.
    script = "perft 5\nping 1\nquit\n"
    piped = subprocess.run([ENGINE], input=script, capture_output=True, text=True, timeout=300)
    with tempfile.TemporaryFile("w+") as f:
        f.write("perft 5\n")   # the end of the file comes right after it
        f.seek(0)
        from_file = subprocess.run([ENGINE], stdin=f, capture_output=True, text=True, timeout=300)
    for run in (piped, from_file):
        lines = run.stdout.splitlines()
        assert [l.split(",")[0] for l in lines[:5]] == [
            "perft (1) =        20", "perft (2) =       400", "perft (3) =      8902",
            "perft (4) =    197281", "perft (5) =   4865609"], lines
        assert "stopped" not in run.stderr, run.stderr
    assert piped.stdout.splitlines()[5:] == ["pong 1"], piped.stdout


question_mark_stops_and_the_session_goes_on()
quit_and_end_of_input_end_the_program()
dump_pawns_stops_with_whole_lines()
commands_sent_ahead_do_not_stop_a_tool()
print("ok")
