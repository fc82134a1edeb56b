"""Korvane in a real xboard with its windows, headless under a private Xvfb display, driven as
a person drives it (menu shortcuts and typed moves sent with xdotool, xboard's own position
read back from its clipboard) and checked through xboard's debug log:

- takeback: in a game against a person, with pondering on, Retract Move makes xboard send
  REMOVE while Korvane ponders; Korvane's position is then xboard's, and play goes on;
- pause: in such a game, Mode > Pause while Korvane thinks on its move and while it ponders:
  nothing comes from Korvane until Resume, then its move (or its pondering) goes on; Edit
  Game while Korvane thinks (xboard sends FORCE) leaves its move unplayed, and xboard's
  Retract Move while Korvane thinks is refused by xboard and changes nothing;
- analysis mode on a loaded position: ANALYZE, thinking lines for that position, for the
  position after a move entered there and again after stepping back (UNDO), "." answered
  with a status line, EXIT when the mode is left, and never a move;
- the Engine Settings dialog lists Hash, Clear Hash, Threads and the Rules combo; its Clear
  Hash button, the combo's other set and OK send OPTION lines that Korvane takes without a
  word, and a Hash size given to xboard with
  -firstOptions is the size of Korvane's table for the game, although xboard sends MEMORY
  after it.
In none of them may xboard's log show a desynchronised board or a refused line.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from xboard_gui import FEN_LINE, Gui_Error, Xboard, crashed  # noqa: E402

ENGINE = sys.argv[1]
THINKING = r" *\d+ +-?\d+ +\d+ +\d+   .*"
MOVE = r"move ([a-h][1-8][a-h][1-8][qrbn]?)"
ANALYSED = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"


def clean_log(x):
    bad = x.desync_lines()
    assert not bad, "xboard's log shows:\n  " + "\n  ".join(bad[:10])


def engine_lines(x, first, last):
    return [e[3] for e in x.entries()[first:last] if e[1] == "<"]


def run(name, case, arguments):
    x = Xboard(ENGINE, arguments, name)
    try:
        x.wait_for(r"feature done=1", timeout=30)
        x.main_window()
        case(x)
        assert not x.error_dialogs(), "xboard shows %s" % x.error_dialogs()
    except BaseException:
        directory = os.path.join(os.getcwd(), "xboard-front-end-" + name)
        x.keep_log(directory)
        print("%s failed; xboard's log kept in %s" % (name, directory))
        raise
    finally:
        exits = x.close()
        x.remove_scratch()
    assert exits and not crashed(exits), "Korvane's exit statuses: %s" % exits
    print("%s: ok" % name)


def human_move(x, move):
    """Types a move for the person (White), waits for Korvane's reply and checks both sides:
    the position Korvane searched for the reply is xboard's after the typed move, and xboard
    took the reply (its position is that one after the reply). Returns the reply."""
    position = Position(x.position())
    assert move in position.legal_moves(), (move, position.fen())
    position.play(move)
    x.type_move(move)
    x.wait_for(re.escape("usermove " + move), ">", timeout=10)
    index, line = x.wait_for(r"move ([a-h][1-8][a-h][1-8][qrbn]?)", timeout=60)
    reply = line.split()[1]
    # The last position Korvane printed before its move is that of the search that found the
    # move: a search begun now, or the ponder search whose expected move was the one typed.
    searched = [t for t in engine_lines(x, 0, index) if re.fullmatch(FEN_LINE, t)][-1]
    assert searched == position.fen(), "Korvane searched %s, xboard has %s" % (
        searched, position.fen())
    position.play(reply)
    assert x.position() == position.fen(), (x.position(), position.fen())
    return reply


def expects_reply(x):
    """Whether Korvane's last search gave it a reply to ponder on: the principal variation of
    its last thinking line has at least two moves (a line cut short by the table has one, and
    then Korvane waits for the person's move without pondering)."""
    lines = [t for t in engine_lines(x, 0, x.seen) if re.fullmatch(THINKING, t)]
    return bool(lines) and len(lines[-1].split()[4:]) >= 2


def takeback(x):
    human_move(x, "e2e4")
    # Moves for the person until Korvane has a reply to ponder on (nearly always the first).
    for _ in range(4):
        before = Position(x.position())
        position = Position(before.fen())
        quiet = [m for m in position.legal_moves() if m in ("g1f3", "b1c3", "f1e2", "h2h3")]
        human_move(x, quiet[0] if quiet else position.legal_moves()[0])
        if expects_reply(x):
            break
    else:
        raise AssertionError("Korvane had no reply to ponder on after four moves")
    # Korvane ponders on the reply it expects; the takeback comes during that search.
    x.wait_for(FEN_LINE, timeout=30)
    x.wait_for(THINKING, timeout=30)
    x.keys("ctrl+x")
    index, _ = x.wait_for(r"remove", ">", timeout=10)
    assert x.position() == before.fen(), (x.position(), before.fen())
    # Nothing comes from Korvane for the retracted position: it waits for the person's move.
    time.sleep(2)
    assert not [t for t in engine_lines(x, index, None) if t.startswith("move ")], \
        engine_lines(x, index, None)
    # Play goes on from xboard's position, and on again.
    human_move(x, "d2d4")
    position = Position(x.position())
    quiet = [m for m in position.legal_moves() if m in ("b1c3", "f1e2", "h2h3", "a2a3")]
    human_move(x, quiet[0] if quiet else position.legal_moves()[0])
    clean_log(x)


def engine_lines_since(x, mark):
    return [e[3] for e in x.entries()[mark:] if e[1] == "<"]


def pause(x):
    human_move(x, "e2e4")
    # Paused while Korvane thinks on its move: silence, then the move after Resume.
    position = Position(x.position())
    position.play("d2d4")
    x.type_move("d2d4")
    x.wait_for(r"usermove d2d4", ">", timeout=10)
    x.wait_for(re.escape(position.fen()), timeout=30)   # its search has begun
    x.keys("Pause")
    x.wait_for(r"pause", ">", timeout=10)
    mark = x.mark()
    time.sleep(3)
    assert engine_lines_since(x, mark) == [], engine_lines_since(x, mark)
    x.keys("Pause")
    x.wait_for(r"resume", ">", timeout=10)
    _, line = x.wait_for(MOVE, timeout=60)
    position.play(line.split()[1])
    assert x.position() == position.fen(), (x.position(), position.fen())
    # Paused while it ponders: silence, then the same pondering (no new search) after Resume.
    x.wait_for(FEN_LINE, timeout=30)
    x.wait_for(THINKING, timeout=30)
    x.keys("Pause")
    x.wait_for(r"pause", ">", timeout=10)
    mark = x.mark()
    time.sleep(3)
    assert engine_lines_since(x, mark) == [], engine_lines_since(x, mark)
    x.keys("Pause")
    x.wait_for(r"resume", ">", timeout=10)
    x.wait_for(THINKING, timeout=30)
    assert not [t for t in engine_lines_since(x, mark) if re.fullmatch(FEN_LINE, t)]
    # Retract Move while Korvane thinks: xboard sends nothing; Edit Game then sends FORCE,
    # and Korvane's move does not come.
    quiet = [m for m in position.legal_moves() if m in ("g1f3", "b1c3", "f1e2", "h2h3")]
    move = quiet[0] if quiet else position.legal_moves()[0]
    position.play(move)
    x.type_move(move)
    x.wait_for(re.escape("usermove " + move), ">", timeout=10)
    x.wait_for(re.escape(position.fen()), timeout=30)
    mark = x.mark()
    x.keys("ctrl+x")
    x.keys("ctrl+e")
    x.wait_for(r"force", ">", timeout=10)
    time.sleep(2)
    sent = [e[3] for e in x.entries()[mark:] if e[1] == ">"]
    assert not [t for t in sent if re.match(r"(undo|remove)\b", t)], sent
    assert not [t for t in engine_lines_since(x, mark) if re.fullmatch(MOVE, t)]
    assert x.position() == position.fen(), (x.position(), position.fen())
    clean_log(x)


def analysis(x):
    x.wait_for(r"analyze", ">", timeout=30)
    # xboard's position is the loaded one (it numbers the moves from 1 again).
    start = x.position()
    assert start.split()[:5] == ANALYSED.split()[:5], start
    x.wait_for(re.escape(start), timeout=30)
    x.wait_for(THINKING, timeout=30)
    after = Position(start)
    after.play("f1b5")
    x.type_move("f1b5")
    x.wait_for(r"usermove f1b5", ">", timeout=10)
    x.wait_for(re.escape(after.fen()), timeout=30)
    x.wait_for(THINKING, timeout=30)
    assert x.position() == after.fen()
    # A step back on the board takes the move back in the engine too.
    x.keys("alt+Left")
    x.wait_for(r"undo", ">", timeout=10)
    x.wait_for(re.escape(start), timeout=30)
    x.wait_for(THINKING, timeout=30)
    assert x.position() == start
    # xboard asks for the status line every few seconds while it shows the analysis.
    x.wait_for(r"\.", ">", timeout=30)
    x.wait_for(r"stat01: \d+ \d+ \d+ \d+ \d+( \S+)?", timeout=10)
    # Edit Game leaves analysis mode.
    x.keys("ctrl+e")
    x.wait_for(r"exit", ">", timeout=10)
    time.sleep(1)
    lines = engine_lines(x, 0, None)
    assert not [t for t in lines if t.startswith("move ")], "a move in analysis mode"
    clean_log(x)


def engine_status(x, field):
    """A number of /proc's status of the engine that xboard started (in xboard's process
    group): VmSize grows and shrinks with the transposition table, Threads counts the
    search threads."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            stat = open("/proc/%s/stat" % pid).read()
            status = open("/proc/%s/status" % pid).read()
        except OSError:
            continue
        name, fields = stat[stat.index("(") + 1:stat.rindex(")")], stat[stat.rindex(")") + 2:]
        if name == "korvane" and int(fields.split()[2]) == x.xboard.pid:
            return int(re.search(r"^%s:\s*(\d+)" % field, status, re.M).group(1))
    raise Gui_Error("no engine process under xboard")


def engine_size_kb(x):
    return engine_status(x, "VmSize")


def size_with_memory_only(threads=1):
    """The engine's size with xboard's usual MEMORY 68 and nothing else but the threads
    (each helper brings its own pawn table and stack)."""
    proc = subprocess.Popen([ENGINE], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    proc.stdin.write(b"xboard\nmemory 68\ncores %d\nnew\nping 1\n" % threads)
    proc.stdin.flush()
    while proc.stdout.readline() not in (b"pong 1\n", b""):   # the commands before it are done
        pass
    size = int(re.search(r"^VmSize:\s*(\d+) kB", open("/proc/%d/status" % proc.pid).read(),
                         re.M).group(1))
    proc.stdin.write(b"quit\n")
    proc.stdin.flush()
    proc.wait(timeout=60)
    return size


def engine_settings(x):
    log = x.entries()
    for option in ('option="Hash -spin 16 1 4096"', 'option="Clear Hash -button"',
                   'option="Threads -spin 1 1 64"', 'option="Rules -combo *Classic /// Tuned"',
                   'option="UCI_LimitStrength -check 0"', 'option="UCI_Elo -spin 1500 800 2200"',
                   'option="Strength Seed -spin 0 0 2147483647"'):
        at = [i for i, e in enumerate(log) if e[1] == "<" and e[3] == "feature " + option]
        assert at and log[at[0] + 1][1:] == (">", "first", "accepted option"), option
    # -firstOptions Hash=256: the option, then MEMORY for the game; the option's size holds
    # (a 32 MB table with MEMORY 68 alone).
    x.wait_for(r"option Hash=256", ">", timeout=10, since=0)
    x.wait_for(r"new", ">", timeout=10)
    x.wait_for(r"pong \d+", timeout=10)
    grown_mb = (engine_size_kb(x) - size_with_memory_only()) / 1024
    assert 200 < grown_mb < 260, "the table grew by %.0f MB, not by 256 - 32" % grown_mb
    # The dialog: Engine #1 Settings from the Engine menu (the 4th item of the 6th menu).
    x.keys("F10", "Right", "Right", "Right", "Right", "Right", "Down", "Down", "Down", "Down",
           "Return")
    end = time.monotonic() + 10
    dialog = []
    while not dialog and time.monotonic() < end:
        dialog = [w for _, w, title in x.windows() if title == "Engine Settings"]
        time.sleep(0.2)
    assert dialog, "no Engine Settings dialog"
    x._tool("xdotool", "windowfocus", dialog[0])
    time.sleep(0.3)
    # The Hash field has the focus: a new size, then Clear Hash, then 3 threads, the Rules
    # combo's next set, the strength limit ticked at UCI_Elo 1200, the seed left, then OK.
    threads_before = engine_status(x, "Threads")
    x._tool("xdotool", "key", "ctrl+a")
    x._tool("xdotool", "type", "64")
    x._tool("xdotool", "key", "Tab", "space")
    x.wait_for(r"option Clear Hash", ">", timeout=10)
    mark = x.mark()
    x._tool("xdotool", "key", "Tab", "ctrl+a")
    x._tool("xdotool", "type", "3")
    x._tool("xdotool", "key", "Tab", "Down", "Tab", "space", "Tab", "ctrl+a")
    x._tool("xdotool", "type", "1200")
    x._tool("xdotool", "key", "Tab", "Tab", "Return")
    for sent in (r"option Hash=64", r"option Threads=3", r"option Rules=Tuned",
                 r"option UCI_LimitStrength=1", r"option UCI_Elo=1200"):
        x.wait_for(sent, ">", timeout=10, since=mark)
    assert not [e for e in x.entries()[mark:] if "Strength Seed" in e[3]], \
        "the seed was sent unchanged"
    # Korvane answers nothing to any of them; a ping after them shows it is there.
    mark = x.mark()
    x.keys("ctrl+n")   # a new game: MEMORY again, then NEW and a ping
    x.wait_for(r"memory \d+", ">", timeout=10)
    x.wait_for(r"pong \d+", timeout=10)
    replies = engine_lines(x, mark, None)
    assert not [t for t in replies if not t.startswith("pong")], replies
    grown_mb = (engine_size_kb(x) - size_with_memory_only(threads=3)) / 1024
    assert 20 < grown_mb < 40, "the table grew by %.0f MB, not by 64 - 32" % grown_mb
    # Two helper threads, also after the new game's CORES 1 from xboard's own setting.
    threads = engine_status(x, "Threads")
    assert threads == threads_before + 2, "%d threads, %d before" % (threads, threads_before)
    clean_log(x)


run("takeback", takeback, ["-ponder", "-tc", "5", "-mps", "40", "-sd", "4"])
run("pause", pause, ["-ponder", "-tc", "5", "-mps", "40"])
with tempfile.TemporaryDirectory(prefix="korvane-analysis-") as scratch:
    fen_file = os.path.join(scratch, "position.fen")
    with open(fen_file, "w") as f:
        f.write(ANALYSED + "\n")
    run("analysis", analysis, ["-lpf", fen_file, "-mode", "Analysis"])
run("engine-settings", engine_settings, ["-firstOptions", "Hash=256"])
print("ok")
