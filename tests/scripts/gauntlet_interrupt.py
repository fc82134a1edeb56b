"""scripts/gauntlet stopped by a termination signal while a game is under way: it must end,
report the games it finished, and leave no xboard or engine of its games running.

Usage: gauntlet_interrupt.py ENGINE"""
import os
import signal
import subprocess
import sys
import tempfile
import time

engine = os.path.abspath(sys.argv[1])
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def processes_naming(text):
    """The processes whose command line contains text."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if text in command:
            found.append((int(pid), command))
    return found


with tempfile.TemporaryDirectory(prefix="korvane-gauntlet-interrupt-") as out:
    gauntlet = subprocess.Popen(
        [sys.executable, os.path.join(root, "scripts", "gauntlet"), "--engine", engine,
         "--engines", "korvane:%s:name=other" % engine, "--games", "6", "--tc", "0:03",
         "--inc", "0", "--concurrency", "1", "--out", out],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    # The first finished game: the next one is being started now.
    for line in gauntlet.stdout:
        lines.append(line)
        if line.startswith("game "):
            break
    # Its xboard is running once its debug log names the game's engines.
    deadline = time.monotonic() + 120
    while not processes_naming(os.path.join(out, "games", "002")) and \
            time.monotonic() < deadline and gauntlet.poll() is None:
        time.sleep(0.05)
    check(bool(processes_naming(os.path.join(out, "games", "002"))),
          "the second game's xboard never started")
    gauntlet.send_signal(signal.SIGTERM)
    try:
        rest, _ = gauntlet.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        gauntlet.kill()
        rest, _ = gauntlet.communicate()
        check(False, "the gauntlet did not end within 120 s of SIGTERM")
    lines.append(rest)
    text = "".join(lines)
    print(text)
    check("gauntlet: interrupted" in text, "no word of the interruption")
    check(any(l.split()[:2] == ["other", "1"] for l in text.splitlines()),
          "the report does not count the one finished game")
    # The stopped game's xboard (and the engines of its process group) ended before the
    # gauntlet did: the game would still be under way otherwise.
    left = processes_naming(out)
    check(not left, "processes left running: %r" % left)
    for pid, _ in left:
        os.kill(pid, signal.SIGKILL)

sys.exit(1 if failures else 0)
