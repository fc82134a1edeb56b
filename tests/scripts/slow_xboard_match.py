"""Short games of the engine against Fairy-Max in a real xboard (headless, under a private
Xvfb display), through scripts/match: one game as played by default, and one with both
engines thinking on the opponent's time. Each must end with a result and must not be lost
by a time forfeit, an illegal move or a crash; no move of the opponent may be refused, and
xboard may find no move impossible on its board (pondering must leave the engine's board
and xboard's alike)."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from machine_speed import slowdown  # noqa: E402

engine = sys.argv[1]
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# 40 moves in 30 s on an idle machine, more when the machine runs the engine slower now.
seconds = int(30 * slowdown(engine))
failed = 0
for extra in ([], ["--ponder"]):
    with tempfile.TemporaryDirectory(prefix="korvane-xboard-test-") as out:
        run = subprocess.run([sys.executable, os.path.join(root, "scripts", "match"),
                              "--engine", engine, "--games", "1",
                              "--tc", "%d:%02d" % divmod(seconds, 60),
                              "--out", out, "--timeout", "600"] + extra,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        print(run.stdout)
        if run.returncode != 0:
            failed = 1
            pgn = os.path.join(out, "match.pgn")
            if os.path.exists(pgn):
                print(open(pgn).read())
sys.exit(failed)
