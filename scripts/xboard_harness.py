"""What scripts/match and scripts/gauntlet share to play engines in a real, headless xboard:
installing the Debian packages, a private Xvfb display, ending processes by their id, the
wrapper that records an engine's exit status, and reading xboard's PGN and debug log.

Every process started here is ended by its id: Xvfb by its pid, xboard and whatever it
started (the engines) through xboard's own process group.
"""
import os
import re
import signal
import subprocess
import time

GAMES_DIR = "/usr/games"   # Debian installs xboard and the engines here, off root's PATH
XBOARD = GAMES_DIR + "/xboard"

# An engine's exit status that is no fault: QUIT or end of input (0), or the termination
# signal xboard (or the clean-up here) sends at the end (143).
NORMAL_EXITS = (0, 143)


def install_missing(packages, who):
    """Installs from Debian those of `packages` (package name -> a file it installs) whose
    file is missing, through sudo when not root."""
    missing = [p for p, path in packages.items() if not os.path.exists(path)]
    if not missing:
        return
    print("%s: installing %s" % (who, " ".join(missing)), flush=True)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"]
                   + missing, check=True, env=env)


def start_display(log, who):
    """A private Xvfb that picks a free display number and reports it on descriptor 3."""
    read_end, write_end = os.pipe()

    def hand_over():
        os.dup2(write_end, 3)

    proc = subprocess.Popen(["Xvfb", "-displayfd", "3", "-nolisten", "tcp",
                             "-screen", "0", "1280x1024x24"],
                            pass_fds=(3,), preexec_fn=hand_over, start_new_session=True,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    os.close(write_end)
    number = b""
    end = time.monotonic() + 30
    while not number.endswith(b"\n") and time.monotonic() < end:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        stop(proc, group=False)
        raise SystemExit("%s: Xvfb reported no display (%r)" % (who, number))
    return proc, ":" + number.decode().strip()


def group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False


def stop(proc, group, grace=0.0):
    """Ends proc (and, with group, every process of its process group) by its id, after
    giving a group whose leader has ended `grace` seconds to finish by itself."""
    if proc is None:
        return
    if group and proc.poll() is not None:
        end = time.monotonic() + grace
        while group_alive(proc.pid) and time.monotonic() < end:
            time.sleep(0.1)
        if not group_alive(proc.pid):
            return
    for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        try:
            if group:
                os.killpg(proc.pid, sig)
            elif proc.poll() is None:
                proc.send_signal(sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=wait)
            if not group:
                return
        except subprocess.TimeoutExpired:
            continue
        if group:
            # The leader is gone; make sure nothing of its group outlives it.
            try:
                os.killpg(proc.pid, 0)
            except ProcessLookupError:
                return


def parse_pgn(path):
    """Each game as a dict with its tags, result and the comment that stands before the
    result (xboard writes the reason a game ended there)."""
    if not os.path.exists(path):
        return []
    text = open(path, encoding="utf-8", errors="replace").read()
    games = []
    for chunk in re.split(r"\n(?=\[Event )", text.strip()):
        if not chunk.strip():
            continue
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', chunk, re.M))
        body = re.sub(r"^\[.*\]$", "", chunk, flags=re.M)
        moves = re.sub(r"\{[^{}]*\}", " ", body)
        ending = re.search(r"\{([^{}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", body)
        games.append({"white": tags.get("White", ""), "black": tags.get("Black", ""),
                      "result": tags.get("Result", "*"), "fen": tags.get("FEN", ""),
                      "reason": ending.group(1) if ending else "",
                      "moves": len(re.findall(r"(?<![\d.])\d+\.(?!\.)", moves)),
                      "text": chunk.strip() + "\n"})
    return games


def read_log(path):
    """xboard's debug log as (milliseconds, direction, engine, text); lines of one write
    that follow its first line carry that line's time."""
    entries = []
    if not os.path.exists(path):
        return entries, ""
    raw = open(path, encoding="utf-8", errors="replace").read()
    last = None
    for line in raw.splitlines():
        found = re.match(r"^(\d+) ([<>])(first|second) ?: (.*)$", line)
        if found:
            last = (int(found.group(1)), found.group(2), found.group(3))
            entries.append(last + (found.group(4),))
        elif last and last[1] == ">" and line and not re.match(r"^\w+\(|^[A-Z][a-z]+ ", line):
            entries.append(last + (line,))
        else:
            last = None
    return entries, raw


def loss_fault(reason):
    """The fault that xboard's closing comment names for the loser of a game: "illegal
    move", "time forfeit" or None (a crash shows in the exit status, not here). polyglot
    resigns for a UCI engine that sent an illegal move ("illegal engine move")."""
    if re.search(r"invalid move|illegal (engine )?move", reason, re.I):
        return "illegal move"
    if re.search(r"on time|time forfeit", reason, re.I):
        return "time forfeit"
    return None


def write_error(raw, slot):
    """Whether xboard failed to write to the engine in `slot` (first or second): it died."""
    return re.search(r"Error writing to %s chess program" % slot, raw) is not None


def refused_moves(entries, slot):
    return [t for _, d, who, t in entries if who == slot and d == "<"
            and t.startswith("Illegal move")]


def unknown_commands(entries, slot):
    return [t for _, d, who, t in entries if who == slot and d == "<"
            and t.startswith("Unrecognized command")]


def impossible_moves(raw):
    """The moves xboard found impossible on its board after a line of an engine's: a move
    that does not fit the game as xboard sees it (a desynchronised board). Left out: the
    empty one xboard logs of its own on entering analysis mode, whatever the engine, and
    those it logs after a thinking line (it reads the first move of every line on its
    current board, and a line written just before the user steps back or a move is made is
    read after it, on the new position)."""
    found = []
    last_engine_line = ""
    for line in raw.splitlines():
        sent = re.match(r"^\d+ <(first|second) ?: (.*)$", line)
        if sent:
            last_engine_line = sent.group(2)
            continue
        impossible = re.match(r"^Impossible move (\S+), type = \d+$", line)
        if impossible and not re.match(r"^ *\d+ +-?\d+ +\d+ +\d+ ", last_engine_line):
            found.append(impossible.group(1))
    return found


WRAPPER = """#!/bin/sh
# Runs the engine on xboard's pipes and appends its exit status to a file. A termination
# signal sent to this script is passed on to the engine, whose status is still recorded.
exec 3<&0
%(engine)s <&3 3<&- &
child=$!
exec 3<&-
trap 'kill -TERM $child 2>/dev/null' TERM
wait $child
status=$?
if kill -0 $child 2>/dev/null; then wait $child; status=$?; fi
echo $status >> %(status)s
"""


def quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def write_wrapper(directory, command, name="korvane"):
    """The script xboard starts as an engine: `command` (a list of words) runs on xboard's
    own pipes and its exit status is appended to a file. Returns the script's path and that
    file's."""
    status_file = os.path.join(directory, name + "-exits")
    wrapper = os.path.join(directory, name + "-wrapper")
    with open(wrapper, "w") as f:
        f.write(WRAPPER % {"engine": " ".join(quote(w) for w in command),
                           "status": quote(status_file)})
    os.chmod(wrapper, 0o755)
    return wrapper, status_file


def engine_exits(status_file):
    if not os.path.exists(status_file):
        return []
    return [int(x) for x in open(status_file).read().split() if x.strip().isdigit()]


POLYGLOT = GAMES_DIR + "/polyglot"

POLYGLOT_INI = """[PolyGlot]
EngineCommand = %(command)s
EngineDir = %(directory)s
EngineName = %(name)s
Book = false
Resign = false
Log = %(log)s
LogFile = %(log_file)s
[Engine]
%(options)s
"""


def write_polyglot_ini(directory, command, name, log_file=None, options=None):
    """The ini with which polyglot runs `command` (a UCI engine's command line, a text) for
    xboard: no book, no resignation, the engine's UCI options, polyglot's own log of both
    sides' lines when log_file is given. Returns the command line that xboard starts."""
    path = os.path.join(directory, "polyglot.ini")
    with open(path, "w") as f:
        f.write(POLYGLOT_INI % {
            "command": command, "directory": directory, "name": name,
            "log": "true" if log_file else "false", "log_file": log_file or "polyglot.log",
            "options": "\n".join("%s = %s" % kv for kv in (options or {}).items())})
    return "%s %s" % (POLYGLOT, path)


def read_polyglot_log(path):
    """polyglot's log as (milliseconds, direction, text): ">" for a line polyglot sent the
    engine, "<" for a line the engine wrote, "!" for polyglot's own complaints."""
    entries = []
    if not os.path.exists(path):
        return entries
    for line in open(path, encoding="utf-8", errors="replace"):
        found = re.match(r"^(\d+)\.(\d+) (Adapter->Engine|Engine->Adapter): (.*)$", line)
        if found:
            ms = int(found.group(1)) * 1000 + int(found.group(2).ljust(3, "0")[:3])
            entries.append((ms, ">" if found.group(3) == "Adapter->Engine" else "<",
                            found.group(4).rstrip()))
        elif re.search(r"ILLEGAL MOVE|illegal engine move", line):
            entries.append((0, "!", line.split(" ", 1)[-1].strip()))
    return entries


def uci_latencies(entries):
    """Answer times of a UCI engine: UCI to uciok, and each ISREADY to its readyok."""
    handshakes, readies = [], []
    waiting = {}
    for ms, direction, text in entries:
        if direction == ">" and text in ("uci", "isready"):
            waiting[text] = ms
        elif direction == "<" and text in ("uciok", "readyok"):
            asked = "uci" if text == "uciok" else "isready"
            if asked in waiting:
                (handshakes if asked == "uci" else readies).append(ms - waiting.pop(asked))
    return handshakes, readies


def uci_complaints(entries):
    """What went wrong on the UCI side: every info string of the engine (a refused position
    or option, an unknown command) and polyglot's reports of an illegal engine move."""
    return [t for _, d, t in entries
            if d == "!" or (d == "<" and t.startswith("info string"))]
