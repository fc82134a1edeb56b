"""`make install-files` into a DESTDIR puts exactly the engine and its manual page there,
and the page renders without a warning."""
import filecmp
import os
import subprocess
import sys
import tempfile

engine = os.path.abspath(sys.argv[1])
repo = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
page = os.path.join(repo, "doc", "korvane.6")

env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
with tempfile.TemporaryDirectory() as dest:
    for prefix, expected in (("/usr", {"usr/games/korvane", "usr/share/man/man6/korvane.6"}),
                             ("/opt/k", {"opt/k/games/korvane", "opt/k/share/man/man6/korvane.6"})):
        root = os.path.join(dest, prefix.strip("/").replace("/", "_"))
        subprocess.run(["make", "-s", "-C", repo, "install-files", "KORVANE_BIN=" + engine,
                        "DESTDIR=" + root, "PREFIX=" + prefix],
                       check=True, env=env, stdout=subprocess.DEVNULL)
        found = set()
        for top, dirs, files in os.walk(root):
            for f in files:
                found.add(os.path.relpath(os.path.join(top, f), root))
        assert found == expected, found
        binary = os.path.join(root, sorted(expected)[0])
        assert os.access(binary, os.X_OK), binary
        assert filecmp.cmp(binary, engine, shallow=False)
        installed_page = os.path.join(root, sorted(expected)[1])
        assert filecmp.cmp(installed_page, page, shallow=False)
        assert (os.stat(installed_page).st_mode & 0o777) == 0o644

rendered = subprocess.run(["groff", "-ww", "-man", "-Tutf8", page], capture_output=True, text=True)
assert rendered.returncode == 0 and rendered.stderr == "", rendered.stderr
text = rendered.stdout
man = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                     env=dict(env, MANPAGER="cat", PAGER="cat", MANWIDTH="80"))
assert man.returncode == 0 and man.stderr == "", man.stderr

# Every command of the command table is described, and so are the files and the protocol.
commands = """BLACK DISP DTC EVAL FEN FORCE GO HELP ? LEVEL MOVE MOVES NEW PLAYOTHER PLAYSELF QUIT
SD SETBOARD ST TIME WHITE APPLY ATTACKS BENCH DIV DUMPPAWNS DUMPPGN EPD HASH PERFT TESTHASHING
GENMSTATS GENPSQ ACCEPTED ANALYZE BK COMPUTER DRAW EASY EDIT HARD HINT ICS NAME NOPOST OTIM
PAUSE PING POST PROTOVER QMARK RANDOM RATING REJECTED REMOVE RESULT RESUME USERMOVE VARIANT
XBOARD CORES""".split()
assert len(commands) == 61
plain = subprocess.run(["col", "-b"], input=text, capture_output=True, text=True).stdout
words = set(plain.replace(",", " ").replace(".", " ").split())
missing = [c for c in commands if c not in words]
assert not missing, missing
for needed in ("all.pgn", "pawn_struct", "xboard", "usermove=1", "sigint=0", "ping=1"):
    assert needed in plain, needed
print("ok")
