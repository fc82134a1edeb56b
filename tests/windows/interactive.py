#!/usr/bin/env python3
"""Interactive tests of korvane.exe under wine: the engine is fed line by line with pauses,
so that every command after the first is noticed by the idle loop's pending-input test.

    interactive.py WINE_ENV BUILD_DIR

WINE_ENV is tests/windows/wine_env.sh, BUILD_DIR holds korvane.exe and korvane_relay.exe.
Three ways in: real Windows pipes through the relay (as a Windows front end starts the
engine), a Linux pipe handed to the engine directly (wine cannot peek into it, and a failed
peek must count as pending input), and a console (wine makes one from a pseudo-terminal).
"""
import os
import re
import sys
import time
import unittest

from wine_engine import START_TIMEOUT, Engine, engine_cpu_seconds, wine_command

WINE_ENV, BUILD = sys.argv[1], sys.argv[2]
del sys.argv[1:3]
RELAY = wine_command(WINE_ENV, BUILD, os.path.join(BUILD, "korvane_relay.exe"))
ENGINE = wine_command(WINE_ENV, BUILD, os.path.join(BUILD, "korvane.exe"))


class Pipes(unittest.TestCase):
    """The engine on pipes, started through the relay and directly."""

    def converse(self, program):
        engine = Engine(program)
        try:
            engine.send("ping 1\n")
            engine.expect("pong 1\n", START_TIMEOUT)
            print(f"{os.path.basename(program[-1])}: launch to first pong "
                  f"{time.monotonic() - engine.started:.2f} s", file=sys.stderr)
            # Idle now: the next lines are seen by the pending-input test, in the console
            # protocol first and in the xboard protocol after XBOARD.
            time.sleep(0.5)
            engine.send("ping 2\n")
            engine.expect("pong 2\n")
            engine.send("xboard\n")
            time.sleep(0.5)
            engine.send("ping 3\n")
            engine.expect("pong 3\n")
            time.sleep(0.3)
            engine.send("ping 4\nping 5\n")
            engine.expect("pong 5\n")
            # End of input while idle ends the engine in an orderly way.
            engine.close_input()
            self.assertEqual(engine.wait(), 0)
            # No banner or prompt on a pipe, bare newlines, every ping answered in order;
            # XBOARD answers with its two greeting lines.
            out = engine.output()
            self.assertRegex(out, rb"\Apong 1\npong 2\ntellicsnoalias set 1 Korvane the Chess "
                                  rb"Engine! v\S+\ntellicsnoalias kibitz Korvane! v\S+ says "
                                  rb"hello!\npong 3\npong 4\npong 5\n\Z")
            self.assertEqual(engine.process.stderr.read(), b"")
        finally:
            engine.stop()

    def test_windows_pipes_through_relay(self):
        self.converse(RELAY)

    def test_linux_pipe_that_cannot_be_peeked_counts_as_pending(self):
        self.converse(ENGINE)

    def test_idle_engine_sleeps_between_polls(self):
        engine = Engine(RELAY)
        try:
            engine.send("ping 1\n")
            engine.expect("pong 1\n", START_TIMEOUT)
            # About 30 polls in 3 s cost a few milliseconds; a loop without the pause
            # burns a large part of those seconds (less under wine than natively, as every
            # pipe peek waits for the wine server).
            before = engine_cpu_seconds(engine)
            time.sleep(3.0)
            used = engine_cpu_seconds(engine) - before
            print(f"idle engine: {used:.2f} s processor time in 3 s", file=sys.stderr)
            self.assertLess(used, 0.25, "the idle loop spins instead of sleeping")
            engine.send("quit\n")
            self.assertEqual(engine.wait(), 0)
        finally:
            engine.stop()


class Game(unittest.TestCase):
    """A game through the relay, as a front end plays it: the engine answers a move, and a
    command arriving during a search stops it (other than those handled meanwhile, and PING,
    answered after the move), the best move so far is played and then the command is
    executed."""

    MOVE = re.compile(rb"^move [a-h][1-8][a-h][1-8][qrbn]?\n", re.M)
    # The first line of a search's thinking output: the sign that it runs.
    SEARCHING = re.compile(rb"^Ply +Eval +Time +Nodes +Principal Variation\n", re.M)

    def test_engine_moves_and_a_command_stops_its_search(self):
        engine = Engine(RELAY)
        try:
            engine.send("xboard\nprotover 2\n")
            engine.expect("feature done=1\n", START_TIMEOUT)
            engine.send("new\nst 1\nusermove e2e4\n")
            engine.expect(self.MOVE, 30)
            # 100 s per move: only the "?" can end this search early; the ping that follows
            # it is answered after the move.
            engine.send("st 100\nusermove d2d4\n")
            engine.expect(self.SEARCHING)
            sent = time.monotonic()
            engine.send("?\nping 9\n")
            engine.expect(self.MOVE, 60)
            engine.expect("pong 9\n")
            print(f"search stopped and ping answered {time.monotonic() - sent:.2f} s after "
                  f"the ?", file=sys.stderr)
            engine.send("quit\n")
            self.assertEqual(engine.wait(), 0)
        finally:
            engine.stop()

    def test_end_of_input_during_a_search_ends_the_program(self):
        engine = Engine(RELAY)
        try:
            engine.send("xboard\nprotover 2\n")
            engine.expect("feature done=1\n", START_TIMEOUT)
            engine.send("new\nst 100\nusermove e2e4\n")
            engine.expect(self.SEARCHING)
            # The front end goes away: the broken pipe counts as pending input, the search
            # stops, its move is written and the next read meets the end of input.
            engine.close_input()
            self.assertEqual(engine.wait(15), 0)
            self.assertRegex(engine.output(), self.MOVE)
        finally:
            engine.stop()


class Console(unittest.TestCase):
    """A person typing at a console: banner, prompt, key presses noticed while idle."""

    def test_console_session(self):
        engine = Engine(ENGINE, terminal=True)
        try:
            engine.expect("> ", START_TIMEOUT)
            self.assertIn(b"Korvane", engine.text(), "no banner before the prompt")
            engine.send("ping 1\n")
            engine.expect("pong 1")
            time.sleep(0.5)
            engine.send("ping 2\n")
            engine.expect("pong 2")
            engine.send("xboard\n")
            time.sleep(0.5)
            engine.send("ping 3\n")
            engine.expect("pong 3")
            engine.send("quit\n")
            self.assertEqual(engine.wait(), 0)
        finally:
            engine.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
