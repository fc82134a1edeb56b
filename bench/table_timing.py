#!/usr/bin/env python3
"""What a large transposition table costs, by table size, through UCI: the start of the
program (to its uciok), the Hash option (to readyok), a ucinewgame (to readyok), and the
nodes per second of a 1 s search of the initial position in a fresh process, of a 1 s
search right after the ucinewgame, and of a 5 s search after another ucinewgame (for the
rate the engine keeps up). Several engines are run in turn for each size and each trial, so
that all see the same load; the median of the trials is printed.

    bench/table_timing.py [--sizes 16,64,256,1024] [--trials 3] ENGINE [ENGINE...]
"""
import argparse
import re
import statistics
import subprocess
import time

INFO = re.compile(r"^info depth \d+ .*?nodes (\d+) .*?time (\d+)")


class Uci:
    def __init__(self, path):
        self.began = time.monotonic()
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        self.started = time.monotonic() - self.began

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, prefix, seen=None):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine ended while waiting for " + prefix)
            if seen is not None:
                seen(line)
            if line.startswith(prefix):
                return line

    def timed(self, line):
        t0 = time.monotonic()
        self.send(line)
        self.send("isready")
        self.wait("readyok")
        return time.monotonic() - t0

    def search_rate(self, ms):
        """Nodes per second of a search of ms milliseconds of the initial position, from its
        last iteration line."""
        last = [0, 1]

        def seen(line):
            m = INFO.match(line)
            if m:
                last[0], last[1] = int(m.group(1)), max(1, int(m.group(2)))
        self.send("position startpos")
        self.send("go movetime %d" % ms)
        self.wait("bestmove", seen)
        return last[0] * 1000.0 / last[1]

    def quit(self):
        self.send("quit")
        self.p.wait()


def measure(engine, size):
    e = Uci(engine)
    r = {"start": e.started, "hash": e.timed("setoption name Hash value %d" % size)}
    r["first"] = e.search_rate(1000)
    r["new"] = e.timed("ucinewgame")
    r["after_new"] = e.search_rate(1000)
    e.timed("ucinewgame")
    r["steady"] = e.search_rate(5000)
    e.quit()
    return r


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sizes", default="16,64,256,1024")
    parser.add_argument("--trials", type=int, default=3)
    parser.add_argument("engines", nargs="+")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    print("%-40s %6s %8s %8s %8s %10s %10s %10s" % (
        "engine", "MiB", "start ms", "hash ms", "new ms", "first kn/s", "after NEW", "5 s kn/s"))
    for size in sizes:
        runs = {e: [] for e in args.engines}
        for _ in range(args.trials):
            for engine in args.engines:
                runs[engine].append(measure(engine, size))
        for engine in args.engines:
            m = {k: statistics.median(r[k] for r in runs[engine]) for k in runs[engine][0]}
            print("%-40s %6d %8.1f %8.1f %8.1f %10.0f %10.0f %10.0f" % (
                engine[-40:], size, m["start"] * 1000, m["hash"] * 1000, m["new"] * 1000,
                m["first"] / 1000, m["after_new"] / 1000, m["steady"] / 1000), flush=True)

if __name__ == "__main__":
    main()
