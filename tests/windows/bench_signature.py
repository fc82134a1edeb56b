#!/usr/bin/env python3
"""`korvane.exe bench` under wine: the command line reaches the Windows program, the two
result lines come out as on Linux, and the node total is the same in two runs and, when the
Linux program is named, the same as the Linux program's.

    bench_signature.py WINE_ENV BUILD_DIR [LINUX_ENGINE]
"""
import os
import re
import subprocess
import sys
import unittest

from wine_engine import wine_command

WINE_ENV, BUILD = sys.argv[1], sys.argv[2]
LINUX_ENGINE = sys.argv[3] if len(sys.argv) > 3 else None
del sys.argv[1:4]
WINDOWS = wine_command(WINE_ENV, BUILD, os.path.join(BUILD, "korvane.exe"))
TOTALS = re.compile(rb"Nodes searched  : (\d+)\r?\nNodes/second    : \d+\r?\n")


def bench(command, *arguments):
    run = subprocess.run(command + ["bench"] + list(arguments), stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=600)
    return run.returncode, run.stdout, run.stderr


class Bench(unittest.TestCase):
    def total(self, command, *arguments):
        status, out, err = bench(command, *arguments)
        self.assertEqual(status, 0, err)
        found = TOTALS.fullmatch(out)
        self.assertTrue(found, out)
        return int(found.group(1))

    def test_the_same_node_total_every_run_and_in_both_builds(self):
        for depth in ((), ("6",), ("6", "--rules", "Tuned")):
            with self.subTest(depth=depth):
                first = self.total(WINDOWS, *depth)
                self.assertEqual(self.total(WINDOWS, *depth), first)
                if LINUX_ENGINE:
                    self.assertEqual(self.total([LINUX_ENGINE], *depth), first)

    def test_a_bad_depth_is_refused(self):
        status, out, err = bench(WINDOWS, "0")
        self.assertEqual((status, out), (2, b""))
        self.assertIn(b"Usage: korvane", err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
