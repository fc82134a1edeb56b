"""`make EXE=PATH` in the source folder builds the Release engine alone at PATH, and that
program searches exactly the nodes of the engine built by the project's own build."""
import os
import re
import subprocess
import sys
import tempfile

engine = os.path.abspath(sys.argv[1])
repo = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}


def bench(program):
    run = subprocess.run([program, "bench", "6"], capture_output=True, text=True, timeout=600,
                         stdin=subprocess.DEVNULL)
    assert run.returncode == 0, run.stderr
    return int(re.search(r"^Nodes searched  : (\d+)$", run.stdout, re.M).group(1))


with tempfile.TemporaryDirectory() as scratch:
    exe = os.path.join(scratch, "sub dir", "korvane-test")
    build = subprocess.run(["make", "-s", "EXE=" + exe], cwd=repo, env=env, capture_output=True,
                           text=True, timeout=1200)
    assert build.returncode == 0, build.stdout + build.stderr
    assert os.access(exe, os.X_OK), build.stdout
    assert bench(exe) == bench(engine)
