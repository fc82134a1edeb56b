"""Korvane through a UCI client that no one here wrote: polyglot speaks the xboard protocol
to a real xboard (headless, under a private Xvfb display) and the Universal Chess Interface
to Korvane, through scripts/match --uci. One short game against Fairy-Max must end with a
result and must not be lost by a time forfeit, an illegal move or a crash; then an Analysis
Mode session over a short game must bring Korvane's thinking to xboard for every position.
In both, Korvane must refuse nothing that polyglot sends (no info string)."""
import os
import subprocess
import sys
import tempfile

engine = sys.argv[1]
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
match = os.path.join(root, "scripts", "match")
status = 0
for name, arguments in (("game", ["--games", "1", "--tc", "0:30", "--timeout", "600"]),
                        ("analysis", ["--analyze", "--td", "1"])):
    with tempfile.TemporaryDirectory(prefix="korvane-uci-test-") as out:
        run = subprocess.run([sys.executable, match, "--engine", engine, "--uci", "--out", out]
                             + arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True)
        print("== %s\n%s" % (name, run.stdout))
        if run.returncode != 0:
            status = 1
            for log in ("match.pgn", "polyglot.log"):
                path = os.path.join(out, log)
                if os.path.exists(path):
                    print("-- %s (last lines)\n%s" % (log, "".join(open(path).readlines()[-40:])))
sys.exit(status)
