"""Runs the engine under valgrind's memcheck through a short fixed session: a self-play game
of twelve plies at depth 3 (each move made by GO, the engine thinking in its idle loop), a
USERMOVE game with pondering on, then the console and test tools (BENCH, PERFT, DIV, EPD, the
PGN reader through DUMPPGN, GENPSQ and GENMSTATS on the three games of all.pgn beside this
file) and bad input. Valgrind's status is the result: 1 on any memory error or definite
leak.

Usage: memcheck.py ENGINE"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
VALGRIND = ["valgrind", "--error-exitcode=1", "--leak-check=full",
            "--errors-for-leak-kinds=definite", "--quiet"]


class Engine:
    def __init__(self, path, log):
        # The engine's own standard error (diagnostics, error texts) is dropped; valgrind's
        # report goes to the log file.
        self.proc = subprocess.Popen(VALGRIND + ["--log-file=" + log, path],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, cwd=HERE, bufsize=0)

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())

    def wait_for(self, prefix):
        while True:
            line = self.proc.stdout.readline()
            if not line:
                sys.exit("memcheck: the engine ended while waiting for %r" % prefix)
            text = line.decode("utf-8", "replace").rstrip("\r\n")
            if text.startswith(prefix):
                return text

    def sync(self, token):
        self.send("ping " + token)
        self.wait_for("pong " + token)


def main():
    log = tempfile.NamedTemporaryFile(prefix="korvane_memcheck_", suffix=".log", delete=False)
    log.close()
    try:
        status = run(Engine(os.path.abspath(sys.argv[1]), log.name))
        with open(log.name) as report:
            sys.stdout.write(report.read())
    finally:
        os.unlink(log.name)
    print("memcheck: valgrind exit status %d" % status)
    return status


def run(engine):
    engine.send("xboard")
    engine.send("protover 2")
    engine.wait_for("feature done=1")
    engine.send("new")
    engine.send("sd 3")
    for ply in range(12):
        engine.send("go")
        print(engine.wait_for("move "), flush=True)
        engine.send("force")
        engine.sync("ply%d" % ply)
    engine.send("new")
    engine.send("level 40 0:30 0")
    engine.send("hard")
    engine.send("time 3000")
    engine.send("usermove d2d4")
    reply = engine.wait_for("move ").split()[1]
    engine.send("usermove " + ("c2c4" if reply != "c7c5" else "e2e4"))
    print(engine.wait_for("move "), flush=True)
    engine.send("easy")
    for line in [
        "force",
        "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "bench 3", "perft 2", "div 2", "moves", "eval", "attacks", "hash", "disp",
        "apply O-O O-O-O a3", "fen",
        "epd rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D1 20 ;D2 400 ;D3 8902",
        "epd 8/8/8/8/8/8/8/8 w - - ;D1 20",
        "epd rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D1 20x",
        "dumppgn", "genpsq all.pgn", "genmstats all.pgn", "genpsq missing.pgn",
        "setboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go", "force",
        "setboard 8/8/8/8", "usermove e2e9", "perft 99", "level x y z", "dtc",
        "x" * 5000,
    ]:
        engine.send(line)
    engine.sync("end")
    engine.send("quit")
    engine.proc.stdin.close()
    engine.proc.stdout.read()
    return engine.proc.wait()


if __name__ == "__main__":
    sys.exit(main())
