"""A real xboard with its windows, under a private Xvfb display, driven as a person would:
keys sent to its main window (its menu shortcuts), moves typed into its move box, and its
position read back through Copy Position (xboard puts the FEN on the clipboard). What
xboard and the engine say to each other is read from xboard's debug log as it grows.

Every process started here is ended by its id: Xvfb by its pid, xboard and the engine it
started through xboard's own process group (scripts/xboard_harness.py).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts"))
from xboard_harness import (NORMAL_EXITS, XBOARD, engine_exits,  # noqa: E402
                            impossible_moves, install_missing, read_log, start_display, stop,
                            write_wrapper)

PACKAGES = {"xboard": XBOARD, "xvfb": "/usr/bin/Xvfb", "xdotool": "/usr/bin/xdotool",
            "xclip": "/usr/bin/xclip"}

FEN_LINE = r"[1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+"

# What xboard writes to its log when an engine's line is refused or an engine is lost; with
# the impossible moves (xboard_harness.impossible_moves), what a desynchronised game shows.
DESYNC = re.compile(r"Illegal move|illegal move|Undoing extra move|Error writing to|"
                    r"Unrecognized command|Error \(")


class Gui_Error(AssertionError):
    pass


class Xboard:
    """One xboard with Korvane as its first engine. `arguments` are xboard options added
    to the fixed ones (engine, debug log, no saved settings, no sound)."""

    def __init__(self, engine, arguments, who):
        install_missing(PACKAGES, who)
        self.who = who
        self.scratch = tempfile.mkdtemp(prefix="korvane-%s-" % who)
        self.debug = os.path.join(self.scratch, "xboard-debug.log")
        self.pgn = os.path.join(self.scratch, "game.pgn")
        self.xboard = self.display = None
        home = os.path.join(self.scratch, "home")
        os.makedirs(home)
        self.xvfb_log = open(os.path.join(self.scratch, "xvfb.log"), "w")
        self.xboard_log = open(os.path.join(self.scratch, "xboard.out"), "w")
        wrapper, self.status_file = write_wrapper(self.scratch, [os.path.abspath(engine)])
        self.display, name = start_display(self.xvfb_log, who)
        self.env = dict(os.environ, DISPLAY=name, HOME=home)
        command = [XBOARD, "-fcp", wrapper, "-fd", self.scratch, "-fn", "Korvane",
                   "-sgf", self.pgn, "-saveSettingsOnExit", "false", "-soundProgram", "true",
                   "-debug", "-nameOfDebugFile", self.debug] + list(arguments)
        self.xboard = subprocess.Popen(command, env=self.env, cwd=self.scratch,
                                       start_new_session=True, stdin=subprocess.DEVNULL,
                                       stdout=self.xboard_log, stderr=subprocess.STDOUT)
        self.window = None
        self.seen = 0   # log entries already looked at by wait_for

    # The window and the keys.

    def _tool(self, *words, timeout=10):
        return subprocess.run(list(words), env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, timeout=timeout)

    def windows(self):
        """(area, id, title) of each window of xboard's process."""
        found = []
        for wid in self._tool("xdotool", "search", "--pid", str(self.xboard.pid)).stdout.split():
            geometry = self._tool("xdotool", "getwindowgeometry", wid).stdout
            size = re.search(r"Geometry: (\d+)x(\d+)", geometry)
            title = self._tool("xdotool", "getwindowname", wid).stdout.strip()
            if size:
                found.append((int(size.group(1)) * int(size.group(2)), wid, title))
        return found

    def main_window(self, timeout=30):
        """The board window: the largest window of xboard's process (the others are its
        dialogs and the hidden leader)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self.windows()
            if found and max(found)[0] > 100 * 100:
                self.window = max(found)[1]
                return self.window
            time.sleep(0.2)
        raise Gui_Error("%s: xboard showed no board window" % self.who)

    def error_dialogs(self):
        """The titles of xboard's open error dialogs (an error xboard shows a person)."""
        return [title for _, _, title in self.windows() if re.search(r"error", title, re.I)]

    def keys(self, *keys):
        """Key presses (xdotool names, e.g. ctrl+x) with the board window focused."""
        if self.window is None:
            self.main_window()
        self._tool("xdotool", "windowfocus", self.window)
        time.sleep(0.2)
        self._tool("xdotool", "key", "--delay", "80", *keys)
        time.sleep(0.2)

    def type_move(self, move):
        """Types a move (coordinate notation) into xboard's move box and enters it."""
        if self.window is None:
            self.main_window()
        self._tool("xdotool", "windowfocus", self.window)
        time.sleep(0.2)
        self._tool("xdotool", "type", "--delay", "80", move)
        time.sleep(0.3)
        self._tool("xdotool", "key", "Return")
        time.sleep(0.2)

    def position(self):
        """xboard's own position as FEN: Copy Position (Ctrl+Shift+C), then the clipboard."""
        for _ in range(3):
            self.keys("ctrl+shift+c")
            text = self._tool("xclip", "-o", "-selection", "clipboard").stdout.strip()
            if re.fullmatch(FEN_LINE, text):
                return text
            time.sleep(0.5)
        raise Gui_Error("%s: no position on the clipboard (got %r)" % (self.who, text))

    # The debug log.

    def entries(self):
        """(milliseconds, direction, engine, text) of every line exchanged so far. xboard
        writes "usermove " and the move in two writes, logged as one line with a second time
        stamp in it; that line is given as the command the engine read."""
        return [(ms, direction, who, re.sub(r"^usermove \d+ >\w+ ?: ", "usermove ", text))
                for ms, direction, who, text in read_log(self.debug)[0]]

    def raw_log(self):
        return read_log(self.debug)[1]

    def wait_for(self, pattern, direction="<", timeout=30, since=None):
        """Waits until the engine sends (direction "<") or xboard sends it (">") a line that
        matches `pattern` in full, after the entry `since` (by default, after the last one
        a wait found). Returns (index, text) of that entry."""
        start = self.seen if since is None else since
        end = time.monotonic() + timeout
        while True:
            entries = self.entries()
            for i in range(start, len(entries)):
                if entries[i][1] == direction and re.fullmatch(pattern, entries[i][3]):
                    self.seen = i + 1
                    return i, entries[i][3]
            if time.monotonic() > end:
                raise Gui_Error("%s: no %s line matching %r within %.0f s; last lines:\n  %s"
                                % (self.who, "engine" if direction == "<" else "xboard",
                                   pattern, timeout,
                                   "\n  ".join("%s %s" % (e[1], e[3]) for e in entries[-15:])))
            if self.xboard.poll() is not None:
                raise Gui_Error("%s: xboard ended (%s)" % (self.who, self.xboard.returncode))
            time.sleep(0.1)

    def mark(self):
        """The index after the last log entry: a wait from here sees only what comes next."""
        self.seen = len(self.entries())
        return self.seen

    def desync_lines(self):
        """Every line of the log that shows a desynchronised game or a refused line."""
        raw = self.raw_log()
        return ([line for line in raw.splitlines() if DESYNC.search(line)] +
                ["Impossible move " + m for m in impossible_moves(raw)])

    # The end.

    def close(self):
        """Quits xboard from its menu (it sends QUIT to the engine), ends whatever is left
        and returns the engine's exit statuses."""
        try:
            if self.xboard and self.xboard.poll() is None and self.window is not None:
                self.keys("ctrl+q")
                try:
                    self.xboard.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    pass
        finally:
            stop(self.xboard, group=True, grace=5.0)
            stop(self.display, group=False)
            self.xvfb_log.close()
            self.xboard_log.close()
        return engine_exits(self.status_file)

    def keep_log(self, directory):
        """Copies the debug log (and the PGN) where a failed run can be looked at."""
        os.makedirs(directory, exist_ok=True)
        for path in (self.debug, self.pgn):
            if os.path.exists(path):
                shutil.copy(path, os.path.join(directory, os.path.basename(path)))

    def remove_scratch(self):
        shutil.rmtree(self.scratch, ignore_errors=True)


def crashed(exits):
    return [x for x in exits if x not in NORMAL_EXITS]
