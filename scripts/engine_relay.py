#!/usr/bin/env python3
"""Runs an engine behind a filter of what xboard sends it, giving the engine its own core
count and hash size:

    engine_relay.py [--cores N] [--memory MB] -- COMMAND [ARG...]

xboard sends one `cores N` and one `memory N` to both engines of a game (from -smpCores and
-defaultHashSize), so an opponent whose settings differ from the tested engine's gets them
through this relay: those two commands are rewritten, every other line passes unchanged. The
engine writes straight to xboard. The relay ends as soon as the engine does, with its exit
status (128 + the signal for one killed by a signal), and passes a termination signal on.
"""
import os
import re
import signal
import subprocess
import sys
import threading


def rewrite(line, values):
    """The line with the number of a `cores` or `memory` command replaced by the value set
    for it; any other line, or one whose value is not set, unchanged."""
    found = re.match(rb"^(cores|memory)( +)\d+(\s*)$", line)
    if not found or values.get(found.group(1).decode()) is None:
        return line
    return b"%s%s%d%s" % (found.group(1), found.group(2), values[found.group(1).decode()],
                          found.group(3))


def exit_status(code):
    return code if code >= 0 else 128 - code


def main(argv):
    values = {}
    while argv and argv[0] != "--":
        option, value = argv[0], argv[1]
        if option not in ("--cores", "--memory"):
            raise SystemExit("engine_relay: unknown option %s" % option)
        values[option[2:]] = int(value)
        argv = argv[2:]
    command = argv[1:]
    if not command:
        raise SystemExit("engine_relay: no engine command after --")
    engine = subprocess.Popen(command, stdin=subprocess.PIPE)

    # Ending with the engine also lets go of xboard's output pipe, which the relay holds
    # too: xboard sees the engine's output end when it dies.
    def watch():
        os._exit(exit_status(engine.wait()))

    threading.Thread(target=watch, daemon=True).start()
    signal.signal(signal.SIGTERM, lambda *_: engine.send_signal(signal.SIGTERM))
    for line in iter(sys.stdin.buffer.readline, b""):
        try:
            engine.stdin.write(rewrite(line, values))
            engine.stdin.flush()
        except BrokenPipeError:
            break
    try:
        engine.stdin.close()
    except BrokenPipeError:
        pass
    os._exit(exit_status(engine.wait()))


if __name__ == "__main__":
    main(sys.argv[1:])
