"""Drives a running engine process line by line.

The engine keeps thinking only while its standard input stays open (at end of input it
leaves without searching), so the driver holds the pipe open, sends one line at a time and
waits for the lines it expects, each wait bounded by a timeout. Two reader threads collect
standard output and standard error with the time each line arrived.
"""
import os
import queue
import re
import subprocess
import threading
import time


class EngineError(AssertionError):
    pass


class Engine:
    def __init__(self, path, name="engine", cwd=None, log=None, preexec_fn=None):
        """preexec_fn runs in the child before the engine starts (a resource limit, say)."""
        self.name = name
        self.log = log
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=cwd, bufsize=0,
                                     preexec_fn=preexec_fn)
        self.lines = queue.Queue()
        self.history = []        # every stdout line read so far: (time, text)
        self.errors = []         # every stderr line: (time, text)
        self._out = threading.Thread(target=self._read, args=(self.proc.stdout, self.lines),
                                     daemon=True)
        self._err = threading.Thread(target=self._read_errors, daemon=True)
        self._out.start()
        self._err.start()

    def _read(self, stream, sink):
        for raw in iter(stream.readline, b""):
            sink.put((time.monotonic(), raw.decode("utf-8", "replace").rstrip("\r\n")))
        sink.put((time.monotonic(), None))

    def _read_errors(self):
        for raw in iter(self.proc.stderr.readline, b""):
            self.errors.append((time.monotonic(), raw.decode("utf-8", "replace").rstrip("\n")))

    def _note(self, direction, text):
        if self.log:
            self.log.write("%.3f %s %s %s\n" % (time.monotonic(), self.name, direction, text))

    def send(self, line):
        self._note(">", line)
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise EngineError("%s: stdin closed while sending %r (exit %s)"
                              % (self.name, line, self.proc.poll()))
        return time.monotonic()

    def next_line(self, timeout):
        """The next output line, or None at end of output; raises on timeout."""
        try:
            stamp, text = self.lines.get(timeout=max(timeout, 0))
        except queue.Empty:
            raise EngineError("%s: no output within %.1f s; last lines:\n  %s"
                              % (self.name, timeout, "\n  ".join(self.tail())))
        if text is None:
            self.lines.put((stamp, None))   # stay at end of output for later calls
            return None
        self.history.append((stamp, text))
        self._note("<", text)
        return text

    def tail(self, count=12):
        return [t for _, t in self.history[-count:]]

    def expect(self, pattern, timeout=10.0, skip=None, forbid=None):
        """Reads lines until one matches pattern (a regular expression that must match the
        whole line); returns (match, lines read before it). When skip is given, every line
        read on the way must match it; when forbid is given, none may match it. Either way
        unexpected output fails the wait."""
        end = time.monotonic() + timeout
        before = []
        while True:
            text = self.next_line(end - time.monotonic())
            if text is None:
                raise EngineError("%s: output ended (exit %s) waiting for %r; last lines:\n  %s"
                                  % (self.name, self.proc.poll(), pattern,
                                     "\n  ".join(self.tail())))
            found = re.fullmatch(pattern, text)
            if found:
                return found, before
            if ((skip is not None and not re.fullmatch(skip, text))
                    or (forbid is not None and re.fullmatch(forbid, text))):
                raise EngineError("%s: unexpected line %r while waiting for %r"
                                  % (self.name, text, pattern))
            before.append(text)

    def quiet_for(self, seconds, allowed=None):
        """Asserts that no line (or none outside `allowed`) arrives within `seconds`; returns
        the allowed lines seen."""
        end = time.monotonic() + seconds
        seen = []
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return seen
            try:
                stamp, text = self.lines.get(timeout=left)
            except queue.Empty:
                return seen
            if text is None:
                self.lines.put((stamp, None))
                return seen
            self.history.append((stamp, text))
            self._note("<", text)
            if allowed is None or not re.fullmatch(allowed, text):
                raise EngineError("%s: unexpected line %r" % (self.name, text))
            seen.append(text)

    def ask(self, line, pattern, timeout=10.0, skip=None, forbid=None):
        self.send(line)
        return self.expect(pattern, timeout, skip, forbid)

    def sync(self, token="sync", timeout=30.0):
        """PING round trip: returns the lines written before the pong."""
        self.send("ping " + token)
        return self.expect(re.escape("pong " + token), timeout)[1]

    def cpu_seconds(self):
        """The processor time the engine has used so far (Linux: /proc/PID/stat)."""
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def wait_busy(self, since, seconds=0.1, timeout=300.0):
        """Waits until the engine has used `seconds` of processor time more than `since` (a
        cpu_seconds reading taken while it was idle): the sign that a command that writes
        nothing for a long time is running. An idle engine uses next to none."""
        end = time.monotonic() + timeout
        while self.cpu_seconds() < since + seconds:
            if not self.alive() or time.monotonic() > end:
                raise EngineError("%s: not busy (exit %s); last lines:\n  %s"
                                  % (self.name, self.proc.poll(), "\n  ".join(self.tail())))
            time.sleep(0.02)

    def alive(self):
        return self.proc.poll() is None

    def quit(self, timeout=10.0):
        """Sends QUIT and returns the exit status; a process that does not end is killed
        and reported."""
        if self.alive():
            try:
                self.send("quit")
            except EngineError:
                pass
        try:
            status = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise EngineError("%s: did not exit after quit" % self.name)
        self._out.join(timeout=5)
        self._err.join(timeout=5)
        return status

    def kill(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait()


# Thinking output and the search's statistics are interleaved with the protocol lines; a
# protocol-level wait skips everything that is not one of these.
PROTOCOL_LINE = r"(move \S+|1-0 \{White mates\}|0-1 \{Black mates\}|1/2-1/2 \{Draw\}|pong .*|" \
                r"Illegal move: .*|feature .*|tellics.*)"
MOVE = r"move ([a-h][1-8][a-h][1-8][rnbq]?)"
RESULT = r"(1-0 \{White mates\}|0-1 \{Black mates\}|1/2-1/2 \{Draw\})"


def protocol_lines(lines):
    return [t for t in lines if re.fullmatch(PROTOCOL_LINE, t)]


def start_xboard_mode(engine, timeout=10.0):
    """XBOARD and PROTOVER 2; returns the time PROTOVER took to reach feature done=1."""
    engine.send("xboard")
    sent = engine.send("protover 2")
    engine.expect(r"feature done=1", timeout)
    return engine.history[-1][0] - sent


def run_scenarios(scenarios, start, workdir=False):
    """Runs each scenario on a fresh engine from start(name): scenario(engine), or with
    workdir scenario(engine, folder) and start(name, folder) for a fresh scratch folder.
    A scenario passes when it returns and the engine then quits with status 0; exits 1 when
    one failed."""
    import sys
    import tempfile
    import traceback
    failures = []
    for scenario in scenarios:
        with tempfile.TemporaryDirectory() as work:
            folder = (work,) if workdir else ()
            e = start(scenario.__name__, *folder)
            try:
                scenario(e, *folder)
                status = e.quit()
                assert status == 0, "exit status %s" % status
                print("ok   %s" % scenario.__name__)
            except Exception:
                failures.append(scenario.__name__)
                print("FAIL %s\n%s" % (scenario.__name__, traceback.format_exc()))
                if e.errors:
                    print("  stderr: " + "\n  ".join(t for _, t in e.errors[-10:]))
            finally:
                e.kill()
    print("%d passed, %d failed" % (len(scenarios) - len(failures), len(failures)))
    sys.exit(1 if failures else 0)
