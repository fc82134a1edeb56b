"""The Universal Chess Interface end to end: the handshake and the options, positions with
move lists, every kind of GO with STOP and PONDERHIT, MultiPV, the info lines and the
BESTMOVE line, and what bad POSITION and SETOPTION lines leave behind.

Every line the engine writes after UCI must be a UCI line; every principal variation,
every BESTMOVE and its ponder move are checked against an independent referee. Waits are
generous and nothing here depends on how fast the machine is: where a time matters it is
the engine's own clock (the time field of its info lines) that is judged, and loosely.

    uci_protocol.py path/to/korvane
"""
import os
import random
import re
import resource
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import START_FEN, Position, square  # noqa: E402
from engine_driver import Engine, EngineError  # noqa: E402

ENGINE = sys.argv[1]
del sys.argv[1:2]

WAIT = 60.0   # seconds: what any reply that needs no long search may take on a loaded machine

# AddressSanitizer reserves terabytes of address space for its shadow memory at start-up: a
# program built with it cannot run under an address-space limit at all.
with open(ENGINE, "rb") as program:
    SANITIZED = b"__asan_init" in program.read()

MOVE = r"[a-h][1-8][a-h][1-8][nbrq]?"
INFO = re.compile(r"info depth (?P<depth>\d+) seldepth (?P<seldepth>\d+) multipv (?P<multipv>\d+)"
                  r" score (?P<kind>cp|mate) (?P<score>-?\d+)(?: (?P<bound>lowerbound|upperbound))?"
                  r" nodes (?P<nodes>\d+) nps (?P<nps>\d+) hashfull (?P<hashfull>\d+)"
                  r" time (?P<time>\d+) pv(?P<pv>(?: %s)+)" % MOVE)
CURRMOVE = re.compile(r"info currmove (%s) currmovenumber (\d+)" % MOVE)
INFO_STRING = re.compile(r"info string (.+)")
BESTMOVE = re.compile(r"bestmove (%s|0000)(?: ponder (%s))?" % (MOVE, MOVE))

MATE_IN_TWO = "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1"
MATED = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"          # checkmate, Black to move
STALEMATE = "7k/5Q2/5K2/8/8/8/8/8 b - - 0 1"      # no move, no check
TWO_MOVES = "k7/8/2K5/8/8/8/8/8 b - - 0 1"        # Black has a8b8 and a8a7, no more


def version_tag():
    out = subprocess.run([ENGINE, "--version"], stdout=subprocess.PIPE, text=True, check=True)
    return out.stdout.split()[-1]


class Search:
    """What one GO wrote: its info lines, currmove lines, info strings and the BESTMOVE."""

    def __init__(self):
        self.infos = []
        self.currmoves = []
        self.strings = []
        self.readies = 0          # readyok lines written during the search
        self.best = None
        self.ponder = None
        self.started = time.monotonic()
        self.ended = None

    def last(self, multipv=1):
        lines = [i for i in self.infos if int(i["multipv"]) == multipv]
        return lines[-1] if lines else None


class Uci:
    """A Korvane process in UCI mode: every output line is checked to be a UCI line, and the
    moves it names are checked against the referee's position."""

    def __init__(self, test, preexec_fn=None):
        self.test = test
        self.engine = Engine(ENGINE, name="korvane", preexec_fn=preexec_fn)
        self.position = Position()
        self.engine.send("uci")
        self.handshake = self.read_until(r"uciok")

    def read_until(self, pattern, timeout=WAIT):
        """The lines up to (without) the one matching pattern."""
        _, before = self.engine.expect(pattern, timeout)
        return before

    def send(self, line):
        self.engine.send(line)

    def sync(self):
        """ISREADY round trip; returns the info strings written before READYOK."""
        self.send("isready")
        before = self.read_until(r"readyok")
        strings = []
        for line in before:
            found = INFO_STRING.fullmatch(line)
            self.test.assertTrue(found, "unexpected line before readyok: %r" % line)
            strings.append(found.group(1))
        return strings

    def set_position(self, fen=None, moves=()):
        """POSITION, mirrored on the referee; the engine must accept it silently."""
        line = "position " + ("startpos" if fen is None else "fen " + fen)
        if moves:
            line += " moves " + " ".join(moves)
        self.send(line)
        self.test.assertEqual(self.sync(), [], line)
        self.position = Position(fen or START_FEN)
        for m in moves:
            self.position.play(m)

    def check_pv(self, moves, what):
        board = self.position.copy()
        for m in moves:
            self.test.assertIn(m, board.legal_moves(), "%s: %s is illegal in %s (line %s)"
                               % (what, m, board.fen(), " ".join(moves)))
            board._make(m)

    def collect(self, timeout=WAIT, search=None):
        """Reads the lines of the running search up to its BESTMOVE."""
        search = search or Search()
        end = time.monotonic() + timeout
        while True:
            line = self.engine.next_line(end - time.monotonic())
            if line is None:
                raise EngineError("output ended during a search; last lines:\n  "
                                  + "\n  ".join(self.engine.tail()))
            self.take(search, line)
            if search.ended is not None:
                return search

    def take(self, search, line):
        info = INFO.fullmatch(line)
        if info:
            fields = info.groupdict()
            fields["pv"] = fields["pv"].split()
            self.check_pv(fields["pv"], line)
            search.infos.append(fields)
            return
        current = CURRMOVE.fullmatch(line)
        if current:
            self.test.assertIn(current.group(1), self.position.legal_moves(), line)
            search.currmoves.append(time.monotonic())
            return
        string = INFO_STRING.fullmatch(line)
        if string:
            search.strings.append(string.group(1))
            return
        if line == "readyok":
            search.readies += 1
            return
        best = BESTMOVE.fullmatch(line)
        self.test.assertTrue(best, "not a UCI line during a search: %r" % line)
        search.best, search.ponder = best.group(1), best.group(2)
        search.ended = time.monotonic()
        if search.best == "0000":
            self.test.assertEqual(self.position.legal_moves(), [], line)
            self.test.assertIsNone(search.ponder, line)
        else:
            self.check_pv([search.best] + ([search.ponder] if search.ponder else []), line)

    def go(self, arguments="", timeout=WAIT):
        self.send(("go " + arguments).strip())
        return self.collect(timeout)

    def quiet_for(self, seconds, search):
        """Reads for `seconds`: the search must not end in that time."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            try:
                line = self.engine.next_line(end - time.monotonic())
            except EngineError:
                break
            self.test.assertIsNotNone(line, "output ended during a search")
            self.take(search, line)
            self.test.assertIsNone(search.ended, "the search ended by itself: %r"
                                   % self.engine.tail(3))
        return search

    def reach_depth(self, search, depth):
        """Reads the running search's lines until it reports an iteration of `depth`: the
        search must not end before."""
        end = time.monotonic() + WAIT
        while not search.infos or int(search.infos[-1]["depth"]) < depth:
            line = self.engine.next_line(end - time.monotonic())
            self.test.assertIsNotNone(line, "output ended during a search")
            self.take(search, line)
            self.test.assertIsNone(search.ended, "the search ended by itself: %r"
                                   % self.engine.tail(3))
        return search

    def legal_move_set(self):
        """The engine's root moves, read from a one-ply search with 64 lines."""
        self.send("setoption name MultiPV value 64")
        search = self.go("depth 1")
        self.send("setoption name MultiPV value 1")
        return sorted(i["pv"][0] for i in search.infos)

    def close(self):
        self.engine.kill()
        for stream in (self.engine.proc.stdin, self.engine.proc.stdout, self.engine.proc.stderr):
            stream.close()

    def quit(self):
        status = self.engine.quit(timeout=WAIT)
        self.test.assertEqual(status, 0)
        self.test.assertEqual([t for _, t in self.engine.errors
                               if "Caught exception" in t or "Assertion failed" in t], [])


class Case(unittest.TestCase):
    def setUp(self):
        self.uci = Uci(self)

    def tearDown(self):
        self.uci.close()


class Handshake(Case):
    def test_identification_and_options(self):
        lines = self.uci.handshake
        self.assertEqual(lines[:2], ["id name Korvane " + version_tag(),
                                     "id author The Korvane developers"])
        self.assertEqual(lines[2:], [
            "option name Hash type spin default 16 min 1 max 4096",
            "option name Clear Hash type button",
            "option name Ponder type check default false",
            "option name MultiPV type spin default 1 min 1 max 64",
            "option name Move Overhead type spin default 30 min 0 max 5000",
            "option name Threads type spin default 1 min 1 max 64",
            "option name Rules type combo default Classic var Classic var Tuned",
            "option name UCI_LimitStrength type check default false",
            "option name UCI_Elo type spin default 1500 min 800 max 2200",
            "option name Strength Seed type spin default 0 min 0 max 2147483647",
        ])
        self.assertEqual(self.uci.sync(), [])
        self.uci.quit()

    def test_uci_stays_for_the_rest_of_the_run(self):
        # XBOARD changes nothing; an unknown command is answered in a UCI line; the console's
        # and the xboard protocol's commands write nothing that a UCI front end cannot read.
        self.uci.send("xboard")
        self.uci.send("frobnicate now")
        self.assertEqual(self.uci.sync(), ["Unrecognized command: frobnicate"])
        self.uci.send("new")
        self.uci.send("usermove e2e4")
        self.uci.send("debug on")
        self.uci.send("register later")
        self.assertEqual(self.uci.sync(), [])
        self.uci.set_position(None, ["d2d4"])
        search = self.uci.go("depth 3")
        self.assertEqual(search.strings, [])
        self.uci.quit()

    def test_other_commands_answer_in_info_strings(self):
        # What the console's commands write comes as info strings (Uci.sync fails on any
        # other line); the time allocation's figures of a MOVESTOGO search are no UCI lines
        # either.
        self.uci.set_position(None, ["e2e4"])
        for line, count in (("eval", 1), ("fen", 1), ("disp", 9), ("moves", 20), ("help", 23),
                            ("perft 2", 2), ("dtc", 8), ("ping 3", 1)):
            with self.subTest(line=line):
                self.uci.send(line)
                self.assertEqual(len(self.uci.sync()), count, line)
        self.uci.send("fen")
        self.assertEqual(self.uci.sync(), [Position().fen().replace(
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")])
        self.uci.go("wtime 3000 btime 3000 movestogo 10")
        self.uci.quit()

    def test_quit_in_the_middle_of_a_search(self):
        self.uci.set_position()
        self.uci.send("go infinite")
        self.uci.quiet_for(0.5, Search())
        self.uci.quit()


class Options(Case):
    BAD = [
        ("setoption name Hash value 0", r"setoption: Hash takes a number from 1 to 4096, not 0.*"),
        ("setoption name Hash value 4097", r"setoption: Hash takes a number .*not 4097.*"),
        ("setoption name Hash value lots", r"setoption: Hash takes a number .*not lots.*"),
        ("setoption name Hash", r"setoption: Hash takes a number .*"),
        ("setoption name MultiPV value 65", r"setoption: MultiPV takes a number from 1 to 64.*"),
        ("setoption name MultiPV value 0", r"setoption: MultiPV takes a number .*"),
        ("setoption name MultiPV value +3", r"setoption: MultiPV takes a number .*"),
        ("setoption name Move Overhead value -5", r"setoption: Move Overhead takes a number.*"),
        ("setoption name Move Overhead value 5001", r"setoption: Move Overhead takes a number.*"),
        ("setoption name Ponder value maybe", r"setoption: Ponder is true or false.*"),
        ("setoption name Threads value 0", r"setoption: Threads takes a number from 1 to 64, not 0.*"),
        ("setoption name Threads value 65", r"setoption: Threads takes a number .*not 65.*"),
        ("setoption name UCI_LimitStrength value 1", r"setoption: UCI_LimitStrength is true or"
                                                      r" false, not 1.*"),
        ("setoption name UCI_Elo value 799", r"setoption: UCI_Elo takes a number from 800 to 2200,"
                                             r" not 799.*"),
        ("setoption name UCI_Elo value 2201", r"setoption: UCI_Elo takes a number .*not 2201.*"),
        ("setoption name UCI_Elo value weak", r"setoption: UCI_Elo takes a number .*not weak.*"),
        ("setoption name Strength Seed value -1", r"setoption: Strength Seed takes a number from 0"
                                                  r" to 2147483647, not -1.*"),
        ("setoption name Strength Seed value 2147483648", r"setoption: Strength Seed takes .*"),
        ("setoption name Rules value Strong",
         r"setoption: Rules is Classic or Tuned, not Strong; unchanged"),
        ("setoption name Rules", r"setoption: Rules is Classic or Tuned, not ; unchanged"),
        ("setoption name Contempt value 10", r"setoption: no option Contempt"),
    ]

    def test_bad_values_are_refused_with_a_reason_and_change_nothing(self):
        self.uci.set_position()
        for line, reason in self.BAD:
            with self.subTest(line=line):
                self.uci.send(line)
                strings = self.uci.sync()
                self.assertEqual(len(strings), 1, strings)
                self.assertRegex(strings[0], reason)
        # MultiPV is still 1 after its bad values: one line per depth.
        search = self.uci.go("depth 3")
        self.assertEqual([int(i["multipv"]) for i in search.infos], [1, 1, 1])
        self.uci.quit()

    def test_names_and_values_without_regard_to_case(self):
        self.uci.set_position()
        for line in ("setoption name multipv value 2", "SETOPTION NAME Ponder VALUE TRUE",
                     "setoption name move overhead value 0", "setoption name hash value 1",
                     "setoption name rules value TUNED", "setoption name Rules value classic"):
            self.uci.send(line)
            self.assertEqual(self.uci.sync(), [], line)
        search = self.uci.go("depth 2")
        self.assertEqual([int(i["multipv"]) for i in search.infos], [1, 2, 1, 2])
        self.uci.quit()

    def test_rules_choose_the_next_search(self):
        # The tuned set searches another tree; the classic one is back after it, node for
        # node, once a new game empties the table.
        def nodes():
            self.uci.send("ucinewgame")
            self.uci.set_position(moves=["e2e4", "e7e5"])
            return int(self.uci.go("depth 7").last()["nodes"])
        classic = nodes()
        self.uci.send("setoption name Rules value Tuned")
        tuned = nodes()
        self.uci.send("setoption name Rules value Classic")
        self.assertEqual(self.uci.sync(), [])
        self.assertNotEqual(tuned, classic)
        self.assertEqual(nodes(), classic)
        self.uci.quit()

    def test_threads_search_and_stop_like_one(self):
        # Helpers share the table and end with the main thread: stop, a depth limit and a
        # move-list position work as with one thread, and the count can go down again.
        self.uci.send("setoption name Threads value 4")
        self.assertEqual(self.uci.sync(), [])
        self.uci.set_position(moves=["e2e4", "e7e5", "g1f3"])
        self.assertEqual(self.uci.go("depth 6").last()["depth"], "6")
        self.uci.send("go infinite")
        self.uci.send("isready")
        self.uci.send("stop")
        self.uci.collect()
        self.uci.send("setoption name Threads value 1")
        self.assertEqual(self.uci.sync(), [])
        self.uci.go("depth 3")
        self.uci.quit()

    def test_clear_hash_and_ucinewgame_empty_the_table(self):
        # A search of a position the table knows takes a small part of the nodes it took
        # first; after a clear it takes about as many again.
        self.uci.set_position()
        first = self.uci.go("depth 9").last()
        self.assertGreater(int(first["hashfull"]), 20)
        fresh = int(first["nodes"])
        self.assertLess(int(self.uci.go("depth 9").last()["nodes"]), fresh // 10)
        for clear in ("setoption name Clear Hash", "ucinewgame"):
            with self.subTest(clear=clear):
                self.uci.go("depth 9")
                self.uci.send(clear)
                self.uci.set_position()
                self.assertGreater(int(self.uci.go("depth 9").last()["nodes"]), fresh // 3)
        self.uci.quit()

    def test_hashfull_counts_what_this_search_wrote(self):
        # After a deep search, a short one of another position shows hardly any entries.
        self.uci.set_position()
        self.assertGreater(int(self.uci.go("depth 9").last()["hashfull"]), 20)
        self.uci.set_position("4k3/8/8/8/8/8/3P4/4K3 w - - 0 1")
        self.assertLessEqual(int(self.uci.go("depth 1").last()["hashfull"]), 2)
        self.uci.quit()

    def test_ucinewgame_restores_the_start_position(self):
        self.uci.set_position(MATED)
        self.uci.send("ucinewgame")
        self.uci.sync()
        self.uci.position = Position()
        self.assertEqual(self.uci.legal_move_set(), sorted(Position().legal_moves()))
        self.uci.quit()

    @unittest.skipIf(SANITIZED, "an address-space limit leaves no room for the sanitizer")
    def test_a_resize_that_cannot_be_had_keeps_the_old_table(self):
        # An address-space limit that the engine's own tables fit in, and 4 GiB do not.
        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))

        self.uci.close()
        self.uci = Uci(self, preexec_fn=limit)
        self.uci.set_position()
        fresh = int(self.uci.go("depth 9").last()["nodes"])
        self.uci.send("setoption name Hash value 4096")
        strings = self.uci.sync()
        self.assertEqual(len(strings), 1, strings)
        self.assertRegex(strings[0], r"setoption: no memory for a table of 4096 MB; "
                                     r"the old table is kept")
        # The same table, with what the search put in it, serves the next search: it takes
        # a small part of the nodes.
        self.assertLess(int(self.uci.go("depth 9").last()["nodes"]), fresh // 10)
        # A size that fits is taken: a new, empty table.
        self.uci.send("setoption name Hash value 32")
        self.assertEqual(self.uci.sync(), [])
        self.assertGreater(int(self.uci.go("depth 9").last()["nodes"]), fresh // 3)
        self.uci.quit()

    def test_move_overhead_comes_off_the_budget(self):
        self.uci.set_position()
        self.uci.send("setoption name Move Overhead value 4900")
        self.uci.sync()
        # 100 ms of a 5 s move time are left; the engine's clock decides when it stops.
        search = self.uci.go("movetime 5000")
        self.assertLess(int(search.last()["time"]), 2000, search.last())
        self.uci.quit()


class Positions(Case):
    # (FEN or None for the start position, moves): castling on both wings, en passant,
    # promotions with and without a capture, under-promotion, in UCI's coordinate form.
    LINES = [
        (None, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5"),
        (None, "d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8"),
        (None, "e2e4 a7a6 e4e5 d7d5 e5d6"),
        (None, "a2a4 h7h5 a4a5 b7b5 a5b6 h5h4 g2g4 h4g3"),
        ("4k3/1P6/8/8/8/8/p7/4K2R w K - 0 1", "b7b8q e8d7 e1g1 a2a1r"),
        ("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"),
        ("1n2k3/P7/8/8/8/8/7p/4K3 w - - 0 1", "a7b8n h2h1b"),
        ("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8 e1g1"),
    ]

    def test_move_lists_give_the_referees_position(self):
        for fen, moves in self.LINES:
            with self.subTest(fen=fen, moves=moves):
                self.uci.set_position(fen, moves.split())
                self.assertEqual(self.uci.legal_move_set(), sorted(self.uci.position.legal_moves()))
                self.uci.go("depth 4")
        self.uci.quit()

    # (line, the reason the info string gives)
    BAD = [
        ("position startpos moves e2e4 e7e5 e1e3", r"illegal move e1e3"),
        ("position startpos moves e2e4 e7e5 e4e5", r"illegal move e4e5"),
        ("position startpos moves e2e4 e7e5 Nf3", r"illegal move Nf3"),
        ("position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8", r"illegal move a7a8"),
        ("position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8k", r"illegal move a7a8k"),
        ("position fen 8/8/8/8/8/8/8/8 w - - 0 1", r"Bad FEN: each side needs exactly one king"),
        ("position fen 4k3/8/8/8/8/8/8/4KK2 w - - 0 1",
         r"Bad FEN: each side needs exactly one king"),
        ("position fen 4k3/8/8/8/8/8/8/4K4 w - - 0 1",
         r"Bad FEN: a rank (holds more|of other) than eight"),
        ("position fen 4k3/8/8/8/8/8/8/4K2 w - - 0 1", r"Bad FEN: a rank of other than eight"),
        ("position fen 4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", r"Bad FEN: (more than|not) eight ranks"),
        ("position fen 4k3/8/8/8/8/8/4K3 w - - 0 1", r"Bad FEN: not eight ranks"),
        ("position fen 4k2P/8/8/8/8/8/8/4K3 w - - 0 1", r"Bad FEN: a pawn on the first or last"),
        ("position fen 4k3/8/8/8/8/8/8/4KX2 w - - 0 1", r"Failure in to_kind"),
        ("position fen 4k3/8/8/8/8/8/8/4QK2 w - - 0 1",
         r"Bad FEN: the side not to move is in check"),
        ("position fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1",
         r"Bad FEN: the side to move is neither w nor b"),
        ("position fen 4k3/8/8/8/8/8/8/4K3 white - - 0 1", r"Bad FEN: the side to move is neither"),
        ("position fen 4k3/8/8/8/8/8/8/4K3 w KX - 0 1", r"Bad FEN: the castling field is neither"),
        ("position fen 4k3/8/8/8/8/8/8/4K3 w - e9 0 1",
         r"Bad FEN: the en-passant field is neither"),
        ("position fen 4k3/8/8/8/8/8/8/4K3 w - e6 0 1", r"Bad FEN: no pawn has just passed over"),
        ("position fen 4k3/8/8/4p3/8/8/8/4K3 w - e3 0 1", r"Bad FEN: no pawn has just passed over"),
        ("position fen 4k3/8/8/8/8/8/8/4K3 w - - x 1", r"Bad FEN: a move counter is no number"),
        ("position fen 4k3/8/8/8/8/8/8/4K3 w", r"Bad FEN: four to six fields expected, not 2"),
        ("position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 e1e2", r"Bad FEN: four to six fields .*not 7"),
        ("position fen", r"no FEN text"),
        ("position fen moves e2e4", r"no FEN text"),
        ("position", r"startpos or fen expected"),
        ("position startingpos", r"startpos or fen expected"),
        ("position startpos e2e4", r"e2e4 where moves was expected"),
    ]

    def test_a_bad_line_leaves_the_previous_position_whole(self):
        self.uci.set_position(None, ["e2e4", "c7c5", "g1f3"])
        before = sorted(self.uci.position.legal_moves())
        for line, reason in self.BAD:
            with self.subTest(line=line):
                self.uci.send(line)
                strings = self.uci.sync()
                self.assertEqual(len(strings), 1, strings)
                self.assertRegex(strings[0], r"position: .*" + reason + r".*"
                                 r"; the position is unchanged")
        self.assertEqual(self.uci.legal_move_set(), before)
        self.uci.go("depth 5")
        self.uci.quit()

    def test_a_game_of_any_length(self):
        # 1,200 plies of the referee's moves in a seeded random order, captures avoided so
        # that the game goes on: a POSITION line of some 6,000 characters.
        chooser = random.Random(7)
        while True:
            board, moves = Position(), []
            while len(moves) < 1200 and board.legal_moves():
                legal = board.legal_moves()
                quiet = [m for m in legal if board.board[square(m[2:4])] is None]
                moves.append(chooser.choice(quiet or legal))
                board.play(moves[-1])
            if len(moves) == 1200 and board.legal_moves():
                break
        self.uci.set_position(None, moves)
        self.assertEqual(self.uci.legal_move_set(), sorted(self.uci.position.legal_moves()))
        self.uci.go("depth 6")
        self.uci.quit()

    def test_repetitions_across_the_move_list_are_seen(self):
        # White is two queens down; going back to a position of the move list is a draw,
        # any other move loses. Without the list behind it, the same position is lost.
        fen = "7k/8/8/8/qq6/8/8/6NK w - - 0 1"
        self.uci.set_position(fen)
        lost = self.uci.go("depth 5")
        self.assertLess(int(lost.last()["score"]), -1000, lost.last())
        self.uci.set_position(fen, "g1f3 h8g8 f3g1 g8h8".split())
        drawn = self.uci.go("depth 5")
        self.assertEqual(drawn.best, "g1f3")
        self.assertEqual((drawn.last()["kind"], drawn.last()["score"]), ("cp", "0"))
        self.uci.quit()


class During_A_Search(Case):
    """A search without end (GO INFINITE, GO PONDER) answers only STOP or PONDERHIT with its
    BESTMOVE, whatever else comes meanwhile and however it comes: an unknown line or binary
    junk is answered with an info string; the other commands (POSITION, SETOPTION, GO, the
    console's) wait, and run in turn after that BESTMOVE, each GO with one BESTMOVE."""

    JUNK = ["frobnicate now", "\x01\x02 \x7f junk", "d", "eval",
            "setoption name MultiPV value 2", "position startpos moves d2d4", "go depth 3"]

    def run_case(self, go, end, together):
        self.uci.set_position(None, ["e2e4"])
        search = Search()
        if together:
            self.uci.send("\n".join(["go " + go] + self.JUNK))
        else:
            self.uci.send("go " + go)
            # The search runs (its first line is out), then the lines come one by one.
            while not search.infos:
                self.uci.take(search, self.uci.engine.next_line(WAIT))
            for line in self.JUNK:
                time.sleep(0.3)
                self.uci.send(line)
        self.uci.quiet_for(1.0, search)
        self.uci.send(end)
        search = self.uci.collect(search=search)
        self.assertEqual(search.strings, ["Unrecognized command: frobnicate",
                                          "Unrecognized command: ??", "Unrecognized command: d"])
        # The commands kept: EVAL's line, the MultiPV, the position and the search of GO.
        self.uci.position = Position()
        self.uci.position.play("d2d4")
        kept = self.uci.collect()
        self.assertEqual(len(kept.strings), 1, kept.strings)
        self.assertEqual({i["multipv"] for i in kept.infos}, {"1", "2"})
        self.assertEqual(kept.last()["depth"], "3")
        self.assertEqual(self.uci.sync(), [])   # no BESTMOVE more
        self.uci.send("setoption name MultiPV value 1")

    def test_search_without_end_waits_for_stop(self):
        for together in (True, False):
            with self.subTest(together=together):
                self.run_case("infinite", "stop", together)
        self.uci.quit()

    def test_ponder_search_waits_for_ponderhit_or_stop(self):
        for end in ("ponderhit", "stop"):
            for together in (True, False):
                with self.subTest(end=end, together=together):
                    self.run_case("ponder wtime 4000 btime 4000", end, together)
        # A ponder search that has searched every iteration waits as well.
        for together in (True, False):
            with self.subTest(depth=2, together=together):
                self.run_case("ponder depth 2 wtime 4000 btime 4000", "ponderhit", together)
        self.uci.quit()


class Go(Case):
    def assert_well_formed(self, search, depth=None):
        depths = [int(i["depth"]) for i in search.infos]
        self.assertTrue(depths, "no info line")
        self.assertEqual(depths, sorted(depths))
        for key in ("nodes", "time"):
            values = [int(i[key]) for i in search.infos]
            self.assertEqual(values, sorted(values), key)
        for info in search.infos:
            self.assertGreaterEqual(int(info["seldepth"]), int(info["depth"]))
            self.assertLessEqual(int(info["hashfull"]), 1000)
        if depth is not None:
            self.assertEqual(depths[-1], depth)
        self.assertEqual(search.best, search.last()["pv"][0])

    def test_depth(self):
        self.uci.set_position(None, ["e2e4", "e7e5"])
        search = self.uci.go("depth 6")
        self.assert_well_formed(search, 6)
        self.assertEqual([int(i["depth"]) for i in search.infos], [1, 2, 3, 4, 5, 6])
        self.uci.quit()

    def test_nodes_limit_is_kept_and_the_same_every_time(self):
        runs = []
        for _ in range(2):
            self.uci.send("ucinewgame")
            self.uci.set_position(None, ["d2d4"])
            search = self.uci.go("nodes 200000")
            self.assert_well_formed(search)
            # Only completed iterations are reported; the limit is looked at every 1,024
            # nodes.
            self.assertLessEqual(int(search.last()["nodes"]), 200000 + 4096)
            runs.append([(i["depth"], i["nodes"], i["pv"]) for i in search.infos])
        self.assertEqual(runs[0], runs[1])
        self.assertGreaterEqual(len(runs[0]), 5)
        self.uci.quit()

    def test_mate_ends_the_search_at_the_mate(self):
        for moves, fen, best in ((2, MATE_IN_TWO, "d5d8"),
                                 (1, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8")):
            with self.subTest(fen=fen):
                self.uci.set_position(fen)
                search = self.uci.go("mate %d" % moves)
                self.assertEqual(search.best, best)
                self.assertEqual((search.last()["kind"], search.last()["score"]),
                                 ("mate", str(moves)))
        self.uci.quit()

    def test_mated_and_stalemated_sides_answer_0000(self):
        for fen in (MATED, STALEMATE):
            self.assertEqual(Position(fen).in_check(), fen == MATED)
            for arguments in ("depth 3", "movetime 100", "wtime 1000 btime 1000"):
                with self.subTest(fen=fen, go=arguments):
                    self.uci.set_position(fen)
                    self.assertEqual(self.uci.go(arguments).best, "0000")
            # A search without end answers only when told to, even with nothing to search.
            for arguments, end in (("infinite", "stop"), ("ponder", "stop"),
                                   ("ponder wtime 1000 btime 1000", "ponderhit")):
                with self.subTest(fen=fen, go=arguments):
                    self.uci.send("go " + arguments)
                    search = self.uci.quiet_for(1.0, Search())
                    self.uci.send(end)
                    self.assertEqual(self.uci.collect(search=search).best, "0000")
        self.uci.quit()

    def test_movetime_and_clocks_stop_on_the_engines_clock(self):
        # (go arguments, the side to move's budget in ms as the engine computes it)
        cases = [
            ("movetime 300", 300),
            ("wtime 3000 btime 600000", 3000 // 25),
            ("wtime 3000 btime 600000 winc 100 binc 100", 3000 // 25),
            ("wtime 3000 btime 600000 movestogo 20", 3000 // 25),
            ("btime 3000 wtime 60000", None),   # White's clock is the one that counts
        ]
        self.uci.set_position()
        for arguments, budget in cases:
            with self.subTest(go=arguments):
                self.uci.send("ucinewgame")
                self.uci.set_position()
                search = self.uci.go(arguments)
                self.assert_well_formed(search)
                if budget is not None:
                    # Loosely: the budget and what the first iteration may add to it.
                    self.assertLess(int(search.last()["time"]), budget + 1500, search.last())
                else:
                    self.assertGreater(search.ended - search.started, 1.0)
        # Black's clock for Black.
        self.uci.set_position(None, ["e2e4"])
        search = self.uci.go("wtime 600000 btime 3000")
        self.assertLess(int(search.last()["time"]), 3000 // 25 + 1500, search.last())
        self.uci.quit()

    def test_infinite_waits_for_stop_and_answers_isready(self):
        for arguments in ("infinite", ""):
            with self.subTest(go=arguments):
                self.uci.set_position()
                self.uci.send(("go " + arguments).strip())
                search = self.uci.quiet_for(2.0, Search())
                self.uci.send("isready")
                end = time.monotonic() + WAIT
                while search.readies == 0:
                    self.uci.take(search, self.uci.engine.next_line(end - time.monotonic()))
                self.uci.quiet_for(0.5, search)
                self.uci.send("stop")
                search = self.uci.collect(search=search)
                self.assert_well_formed(search)
        self.uci.quit()

    def test_stop_and_ponderhit_sent_with_the_go(self):
        self.uci.set_position()
        # STOP in the same write as the GO: the search it ends has hardly begun.
        for arguments in ("infinite", "depth 40", "ponder", "ponder wtime 600000 btime 600000"):
            with self.subTest(go=arguments):
                self.uci.send("go %s\nstop" % arguments)
                search = self.uci.collect()
                self.assertIsNotNone(search.best)
                self.uci.sync()
        # PONDERHIT in the same write: the search goes on under the clock.
        self.uci.send("go ponder wtime 3000 btime 3000\nponderhit")
        search = self.uci.collect()
        self.assertLess(int(search.last()["time"]), 3000 // 25 + 1500)
        self.uci.quit()

    def test_ponder_then_ponderhit_then_the_clock(self):
        self.uci.set_position(None, ["e2e4", "e7e5"])
        self.uci.send("go ponder wtime 4000 btime 4000")
        search = self.uci.quiet_for(3.0, self.uci.reach_depth(Search(), 1))
        pondered = int(search.last()["time"])
        self.uci.send("ponderhit")
        search = self.uci.collect(search=search)
        self.assert_well_formed(search)
        # The clock starts at PONDERHIT: 160 ms of a 4 s clock after the ponder time.
        self.assertLess(int(search.last()["time"]), max(pondered, 3000) + 1500)
        self.uci.quit()

    def test_ponder_then_stop(self):
        self.uci.set_position(None, ["e2e4"])
        self.uci.send("go ponder wtime 60000 btime 60000")
        search = self.uci.quiet_for(1.0, Search())
        self.uci.send("stop")
        self.uci.collect(search=search)
        self.uci.quit()

    def test_a_finished_ponder_search_waits_for_ponderhit(self):
        # Every iteration up to the depth asked for is done long before PONDERHIT.
        self.uci.set_position(None, ["e2e4"])
        self.uci.send("go ponder depth 3 wtime 60000 btime 60000")
        search = self.uci.quiet_for(1.5, self.uci.reach_depth(Search(), 3))
        self.assertEqual(search.last()["depth"], "3")
        self.uci.send("ponderhit")
        self.uci.collect(search=search)
        self.uci.quit()

    def test_searchmoves_limit_the_root(self):
        self.uci.set_position()
        search = self.uci.go("depth 6 searchmoves a2a3 h2h4")
        self.assertEqual(search.strings, [])
        for info in search.infos:
            self.assertIn(info["pv"][0], ("a2a3", "h2h4"))
        self.assertIn(search.best, ("a2a3", "h2h4"))
        # A word that is no legal move is reported and left out; the others still count.
        search = self.uci.go("searchmoves g1f3 e2e5 depth 4")
        self.assertEqual(len(search.strings), 1, search.strings)
        self.assertRegex(search.strings[0], r"go: searchmoves e2e5 is no legal move")
        self.assertEqual({i["pv"][0] for i in search.infos}, {"g1f3"})
        self.uci.quit()

    def test_multipv_lines(self):
        self.uci.send("setoption name MultiPV value 3")
        self.uci.set_position(None, ["e2e4", "e7e5", "g1f3"])
        search = self.uci.go("depth 6")
        self.assertEqual(search.strings, [])
        for depth in range(1, 7):
            lines = [i for i in search.infos if int(i["depth"]) == depth]
            with self.subTest(depth=depth):
                self.assertEqual([int(i["multipv"]) for i in lines], [1, 2, 3])
                self.assertEqual(len({i["pv"][0] for i in lines}), 3)
                scores = [int(i["score"]) for i in lines]
                self.assertEqual(scores, sorted(scores, reverse=True))
        self.assertEqual(search.best, search.last(1)["pv"][0])
        # Fewer root moves than lines asked for: one line per move.
        self.uci.set_position(TWO_MOVES)
        search = self.uci.go("depth 3")
        moves = sorted(self.uci.position.legal_moves())
        for depth in range(1, 4):
            lines = [i for i in search.infos if int(i["depth"]) == depth]
            self.assertEqual(sorted(i["pv"][0] for i in lines), moves)
        self.uci.quit()

    def test_bad_go_words_are_reported_and_skipped(self):
        self.uci.set_position()
        search = self.uci.go("depth 3 movetime soon nodes")
        self.assertEqual(len(search.strings), 2, search.strings)
        self.assertRegex(search.strings[0], r"go: movetime soon is not a number, ignored")
        self.assertRegex(search.strings[1], r"go: nodes without a number, ignored")
        self.assertEqual(search.last()["depth"], "3")
        search = self.uci.go("depth 2 quickly")
        self.assertEqual(search.strings, ["go: quickly is not understood, ignored"])
        self.uci.quit()

    def test_currmove_at_most_once_a_second(self):
        self.uci.set_position()
        self.uci.send("go infinite")
        search = self.uci.quiet_for(4.0, Search())
        self.uci.send("stop")
        search = self.uci.collect(search=search)
        seconds = search.ended - search.started
        self.assertLessEqual(len(search.currmoves), seconds + 1)
        self.uci.quit()


class Levels(Case):
    """UCI_LimitStrength and UCI_Elo: the limited search, a game repeated for a seed, no
    pondering and analysis by the full engine."""

    def level(self, elo, seed=None, uci=None):
        uci = uci or self.uci
        uci.send("setoption name UCI_LimitStrength value true")
        uci.send("setoption name UCI_Elo value %d" % elo)
        if seed is not None:
            uci.send("setoption name Strength Seed value %d" % seed)
        self.assertEqual(uci.sync(), [])

    def game(self, uci, plies=12):
        """A game from the start at the level set, each move the engine's own."""
        moves = []
        uci.send("ucinewgame")
        for _ in range(plies):
            uci.set_position(None, moves)
            moves.append(uci.go("wtime 120000 btime 120000 movestogo 40").best)
        return moves

    def test_a_level_repeats_its_game_for_a_seed(self):
        # The same moves from a fresh process and after UCINEWGAME; another seed plays
        # another game.
        self.level(1350, seed=5)
        first = self.game(self.uci)
        self.assertEqual(self.game(self.uci), first)
        other = Uci(self)
        try:
            self.level(1350, seed=5, uci=other)
            self.assertEqual(self.game(other), first)
            self.level(1350, seed=6, uci=other)
            self.assertNotEqual(self.game(other), first)
            other.quit()
        finally:
            other.close()
        self.uci.quit()

    def test_the_level_limits_the_search(self):
        # 1350: three plies, four lines; the lowest level one ply. The last line shown is
        # the one played.
        self.uci.set_position(None, ["e2e4", "e7e5", "g1f3"])
        for elo, depth, lines in ((1350, 3, 4), (800, 1, 6)):
            self.level(elo)
            search = self.uci.go("wtime 60000 btime 60000")
            self.assertEqual(max(int(i["depth"]) for i in search.infos), depth)
            self.assertEqual(max(int(i["multipv"]) for i in search.infos), lines)
            self.assertEqual(search.infos[-1]["pv"][0], search.best)
        # Off again: the full engine, one line per iteration, as before.
        self.uci.send("setoption name UCI_LimitStrength value false")
        search = self.uci.go("depth 5")
        self.assertEqual([int(i["depth"]) for i in search.infos], [1, 2, 3, 4, 5])
        self.assertEqual({i["multipv"] for i in search.infos}, {"1"})
        self.uci.quit()

    def test_no_pondering_at_a_level(self):
        # GO PONDER waits without searching; PONDERHIT starts the level's search under the
        # clock of the GO; STOP is answered with a legal move at once.
        self.level(1350)
        self.uci.set_position(None, ["e2e4", "e7e5"])
        self.uci.send("go ponder wtime 60000 btime 60000")
        search = self.uci.quiet_for(1.0, Search())
        self.assertEqual(search.infos, [])
        self.uci.send("ponderhit")
        search = self.uci.collect(search=search)
        self.assertEqual(max(int(i["multipv"]) for i in search.infos), 4)
        self.uci.send("go ponder wtime 60000 btime 60000")
        self.assertEqual(self.uci.quiet_for(0.5, Search()).infos, [])
        self.uci.send("stop")
        self.uci.collect()
        self.uci.quit()

    def test_analysis_is_the_full_engines(self):
        # GO INFINITE at a level searches past the level's depth, one line at a time.
        self.level(800)
        self.uci.set_position(None, ["d2d4"])
        self.uci.send("go infinite")
        search = self.uci.reach_depth(Search(), 5)
        self.uci.send("stop")
        search = self.uci.collect(search=search)
        self.assertEqual({i["multipv"] for i in search.infos}, {"1"})
        self.uci.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)
