"""Drives an engine process from the Windows tests: a reader thread collects its output and
`expect` waits for a text in it. The engine runs on pipes or on a pseudo-terminal."""
import os
import pty
import queue
import re
import subprocess
import threading
import time
import tty


def wine_command(wine_env, build, program):
    """The command that runs a Windows program in the tests' wine prefix."""
    return ["bash", wine_env, build, "run", program]


# Wine adds its own start-up and process overhead to every reply; the engine itself answers
# a command noticed by the idle loop within about 100 ms.
START_TIMEOUT = 30.0
# A ceiling for the wait, not a judged time: on a loaded machine wine itself can take
# seconds to pass a line on.
REPLY_TIMEOUT = 60.0


class Engine:
    """A running engine whose output is collected by a reader thread."""

    def __init__(self, command, terminal=False):
        self.started = time.monotonic()
        self.lines = queue.Queue()
        self.seen = []
        self.searched = 0
        if terminal:
            master, slave = pty.openpty()
            # A raw terminal, as a terminal emulator hands keys to the console: the
            # console does its own echo and line editing.
            tty.setraw(slave)
            self.process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave,
                                            start_new_session=True)
            os.close(slave)
            self.master = master
            reader = self._read_terminal
        else:
            self.master = None
            self.process = subprocess.Popen(command, stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                            start_new_session=True)
            reader = self._read_pipe
        threading.Thread(target=reader, daemon=True).start()

    def _read_pipe(self):
        for raw in self.process.stdout:
            self.lines.put(raw)
        self.lines.put(None)

    def _read_terminal(self):
        # A console writes through the terminal: lines end in "\r\n" and may carry escape
        # sequences; the tests look for texts inside what arrives.
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.lines.put(chunk)
        self.lines.put(None)

    def send(self, text):
        if self.master is not None:
            os.write(self.master, text.replace("\n", "\r").encode())
        else:
            self.process.stdin.write(text.encode())
            self.process.stdin.flush()

    def text(self):
        """Everything written so far; from a console as the screen shows it."""
        raw = b"".join(self.seen)
        if self.master is None:
            return raw
        # The console draws a blank as "erase line, cursor forward" and hides the cursor
        # around every character.
        raw = re.sub(rb"\x1b\[K\x1b\[(\d*)C", lambda m: b" " * int(m.group(1) or 1), raw)
        return re.sub(rb"\x1b\[[?0-9;]*[A-Za-z]|\r", b"", raw)

    def expect(self, wanted, timeout=REPLY_TIMEOUT):
        """Waits until the output contains `wanted` (a text, or a compiled bytes pattern)
        after what earlier calls found; returns what was found."""
        begin = time.monotonic()
        if isinstance(wanted, re.Pattern):
            pattern = wanted
        else:
            pattern = re.compile(re.escape(wanted.encode()))
        while True:
            found = pattern.search(self.text(), self.searched)
            if found:
                self.searched = found.end()
                return found.group(0)
            left = begin + timeout - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no {pattern.pattern!r} within {timeout} s; output so far: "
                                     f"{self.text()!r}")
            try:
                chunk = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if chunk is None:
                raise AssertionError(f"output ended before {pattern.pattern!r}; output: "
                                     f"{self.text()!r}")
            self.seen.append(chunk)

    def close_input(self):
        self.process.stdin.close()

    def wait(self, timeout=REPLY_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"engine still running {timeout} s later; output: "
                                 f"{self.text()!r}")

    def output(self):
        while True:
            try:
                chunk = self.lines.get(timeout=REPLY_TIMEOUT)
            except queue.Empty:
                break
            if chunk is None:
                break
            self.seen.append(chunk)
        return self.text()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            if stream is not None:
                stream.close()
        if self.master is not None:
            os.close(self.master)
            self.master = None


def engine_cpu_seconds(engine):
    """Processor time of the korvane.exe process in the engine's process group."""
    group = os.getpgid(engine.process.pid)
    ticks = os.sysconf("SC_CLK_TCK")
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if not f.read().rstrip(b"\0").endswith(b"korvane.exe"):
                    continue
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == group:
            return (int(fields[11]) + int(fields[12])) / ticks
    raise AssertionError("korvane.exe not found in the engine's process group")
