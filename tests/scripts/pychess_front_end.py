"""Korvane under PyChess's own engine code (scripts/pychess_check): discovery from its
engines.json, a game with a takeback while Korvane ponders, Korvane as the hint analyser,
and the Hash option; once as PyChess plays by default, with book moves for the engine
(handed over as positions), once with the book off, so that Korvane plays every move, and
once at the lowest strength set in the engine's options, the game played to its end."""
import os
import subprocess
import sys
import tempfile

engine = sys.argv[1]
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failed = 0
for extra in (["--book"], [], ["--elo", "800"]):
    with tempfile.TemporaryDirectory(prefix="korvane-pychess-test-") as out:
        # The script runs on the system's interpreter (its shebang): PyChess's bindings
        # are installed for that one.
        run = subprocess.run([os.path.join(root, "scripts", "pychess_check"), "--engine", engine,
                              "--out", out] + extra,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             timeout=400)
        print("\n".join(line for line in run.stdout.splitlines()
                        if not line.startswith("Caught exception at top level: Bad FEN")))
        if run.returncode != 0:
            failed = 1
            log = os.path.join(out, "pychess-engines.log")
            if os.path.exists(log):
                print("".join(open(log).readlines()[-60:]))
sys.exit(failed)
