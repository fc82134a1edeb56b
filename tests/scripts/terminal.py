"""At a terminal the engine writes its banner and a "> " prompt before every command;
from a pipe it writes neither (the pipe transcripts check that side)."""
import os
import pty
import re
import select
import subprocess
import sys
import time

engine = sys.argv[1]


def read_until(fd, pattern, timeout=10.0):
    data = b""
    end = time.time() + timeout
    while time.time() < end:
        if re.search(pattern, data):
            return data
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
    raise AssertionError("timed out waiting for %r; got %r" % (pattern, data))


master, slave = pty.openpty()
proc = subprocess.Popen([engine], stdin=slave, stdout=slave, stderr=slave, close_fds=True)
os.close(slave)
try:
    banner = read_until(master, rb"> $")
    text = banner.replace(b"\r\n", b"\n").decode()
    expected = (r"^Korvane the Chess Engine! \(\d+\.\d+\.\d+(-[0-9a-f]+)?\)\n\n"
                r"Copyright \(C\) \d{4} The Korvane developers\n"
                r"Released under the MIT License; see the LICENSE file\.\n> $")
    assert re.match(expected, text), "banner and first prompt: %r" % text

    os.write(master, b"ping 1\n")
    reply = read_until(master, rb"pong 1\r?\n> $")
    assert reply.endswith(b"pong 1\r\n> "), reply

    os.write(master, b"\n")
    read_until(master, rb"> $")

    os.write(master, b"xyzzy\n")
    read_until(master, rb"Unrecognized command: xyzzy\r?\n> $")

    os.write(master, b"quit\n")
    assert proc.wait(timeout=10) == 0, "exit status after QUIT"
finally:
    if proc.poll() is None:
        proc.kill()
    os.close(master)
print("terminal: banner and prompts as expected")
