#!/usr/bin/env python3
"""The deep perft counts: every operation of the standard positions (the initial position
to depth 6, the others to depth 5 or 7) and the perft suite up to five million leaves per
count, through the EPD command.

Usage: slow_perft_deep.py ENGINE   (KORVANE_DATA_DIR names the data directory)
"""
import sys

sys.dont_write_bytecode = True  # no cache files beside the tests
from perft_suite import run  # noqa: E402

if __name__ == "__main__":
    failed = run(sys.argv[1], ["perft.epd"], 10**12)
    failed |= run(sys.argv[1], ["perftsuite.epd"], 5_000_000)
    sys.exit(failed)
