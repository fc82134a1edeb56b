"""BENCH to a fixed depth: the thinking output has its documented shape, and two fresh
processes searching the same positions print the same lines apart from the times (same
scores, node counts, variations and statistics), in console and in xboard format. A line
that arrives during a search stops it with the last completed iteration; what was sent
before BENCH, the end of the input included, does not."""
import os
import re
import subprocess
import sys
import tempfile
import time

engine = sys.argv[1]

POSITIONS = [
    ("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 6),
    ("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 8),
]

CONSOLE_LINE = re.compile(r"^( {0,2}\d{1,3})( [ +-]Mate {0,1}\d{1,2}| {0,7}-?\d+)( +\d+\.\d\d)( +\d+)( +\d+)   (\S+ )+$")
XBOARD_LINE = re.compile(r"^( {0,2}\d{1,3})( [ +-]Mate {0,1}\d{1,2}| {0,7}-?\d+)( +\d+)( +\d+)   (\S+ )+$")


class Engine:
    def __init__(self):
        self.p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def read_until(self, prefix):
        lines = []
        while True:
            line = self.p.stdout.readline()
            assert line, "engine output ended early after %r" % lines[-5:]
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def close(self):
        self.send("quit")
        assert self.p.wait(timeout=60) == 0


def bench(e, fen, depth):
    e.send("setboard " + fen)
    e.send("bench %d" % depth)
    return e.read_until("dlt: ")


def without_times(lines, xboard):
    out = []
    for line in lines:
        if line.startswith("dlt: "):
            line = re.sub(r", [0-9.]+ knps\.$|\? knps\.$", "", line)
        elif (XBOARD_LINE if xboard else CONSOLE_LINE).match(line):
            line = line[:11] + line[19:]  # drop the eight-character time column
        out.append(line)
    return out


def check_shape(lines, fen, xboard):
    assert lines[0] == fen, lines[0]
    header = ("Ply    Eval    Time     Nodes   Principal Variation" if xboard else
              "Ply    Eval    Time     Nodes    QNodes   Principal Variation")
    assert lines[1] == header, lines[1]
    iterations = lines[2:-6]
    assert iterations, lines
    pattern = XBOARD_LINE if xboard else CONSOLE_LINE
    for line in iterations:
        assert pattern.match(line), "bad iteration line %r" % line
    assert lines[-6] == "", lines[-6]
    assert re.match(r"^pv hist: (\d+\.\d\d% ){10}$", lines[-5]), lines[-5]
    assert re.match(r"^qpv hist: (\d+\.\d\d% ){10}$", lines[-4]), lines[-4]
    assert re.match(r"^tt hit rate \d+\.\d\d%, coll rate \d+\.\d\d%, ph hit \d+\.\d\d%, "
                    r"ph coll \d+\.\d\d%, asp: \d+$", lines[-3]), lines[-3]
    assert re.match(r"^null: \d+, ext: \d+ rzr: \d+, fut: \d+, xft: \d+, lmr: \d+$", lines[-2]), lines[-2]
    assert re.match(r"^dlt: \d+(, \d+\.\d\d knps\.|\? knps\.)$", lines[-1]), lines[-1]
    return iterations


def run(xboard):
    e = Engine()
    if xboard:
        e.send("xboard")
        e.read_until("tellicsnoalias kibitz")
    runs = []
    for fen, depth in POSITIONS:
        lines = bench(e, fen, depth)
        iterations = check_shape(lines, fen, xboard)
        assert int(iterations[-1][:3]) == depth, iterations[-1]
        runs.append(without_times(lines, xboard))
    e.close()
    return runs


for xboard in (False, True):
    first, second = run(xboard), run(xboard)
    assert first == second, "two processes disagree:\n%s\n%s" % (first, second)

# A line that arrives while BENCH searches ends the search at its next poll; the command is
# then executed, and the last iteration printed is a completed one.
e = Engine()
e.send("setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4")
e.send("bench 40")
started = e.read_until("  1 ")   # the first iteration is out: the search runs
e.send("ping 7")
lines = started + e.read_until("pong 7")
assert lines[-1] == "pong 7"
iterations = check_shape(lines[:-1], POSITIONS[0][0], False)
assert int(iterations[-1][:3]) < 40, iterations[-1]
e.close()

# The whole input there before BENCH starts, on a pipe and as a file: lines sent ahead and
# the end of the input after them do not cut the search short.
ahead = "setboard %s\nbench 6\nfen\n" % POSITIONS[0][0]
pipe_out, pipe_in = os.pipe()
os.write(pipe_in, ahead.encode())
os.close(pipe_in)
piped = subprocess.run([engine], stdin=pipe_out, capture_output=True, text=True, timeout=300)
os.close(pipe_out)
with tempfile.TemporaryFile("w+") as f:
    f.write(ahead)
    f.seek(0)
    from_file = subprocess.run([engine], stdin=f, capture_output=True, text=True, timeout=300)
for run_ in (piped, from_file):
    lines = run_.stdout.splitlines()
    iterations = check_shape(lines[:-1], POSITIONS[0][0], False)
    assert int(iterations[-1][:3]) == 6, iterations
    assert lines[-1] == POSITIONS[0][0], lines[-1]

# The EPD best-move test: one second of search that lines already waiting do not cut short,
# the verdict, an empty line, and the game's time control given back. The mate in two
# is found within the second unless the machine is far slower than usual (a sanitizer build
# on a loaded machine): the verdict is then FAIL, but the search must still take its second.
e = Engine()
e.send("level 40 5 0")
wac1 = "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -"
started = time.monotonic()
e.send("epd " + wac1 + " bm Qg6; id \"WAC.001\";")
e.send("dtc")
lines = e.read_until("moves_remaining:")
assert time.monotonic() - started >= 0.95, "the waiting line cut the search short"
assert lines[0] == "Trying " + wac1 + " bm Qg6", lines[0]
verdicts = [i for i, line in enumerate(lines)
            if line in ("PASS: " + wac1 + " bm Qg6", "FAIL: " + wac1 + " bm Qg6")]
assert len(verdicts) == 1, lines
verdict = verdicts[0]
if lines[verdict].startswith("FAIL"):
    print("the mate was not found within the second on this machine now")
assert lines[verdict + 1] == "", lines[verdict + 1]
check_shape(lines[1:verdict], wac1 + " 0 1", False)
assert "fixed_time:      -1" in lines[verdict:], lines[verdict:]
assert "mode:            CONVENTIONAL" in lines[verdict:], lines[verdict:]
assert "time_remaining:  300000" in lines[verdict:], lines[verdict:]
assert "moves_remaining: 40" in lines[verdict:], lines[verdict:]
e.close()
print("ok")
