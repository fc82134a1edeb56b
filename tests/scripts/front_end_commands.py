"""What a graphical front end asks of the engine while it thinks, through the protocol:

- commands that neither change the game nor need the move (DRAW, OTIM, POST, COMPUTER, ...)
  are handled during the engine's search without ending it; PING is answered after the move;
- analysis mode: thinking lines for the current position, "." answered with a stat01 line,
  moves and UNDO restarting the analysis on the new position, EXIT ending it, no move ever;
- HINT answers with a legal move; NOPOST silences the thinking output, POST brings it back;
- a ponder search's lines begin with the opponent's expected move, from the game position;
- every completed iteration is shown, also once a mate has been found, in each protocol;
- a refused SETBOARD is answered with tellusererror in the xboard protocol (with the text
  sent, so that a front end that sends an empty board on purpose can tell it), and only on
  standard error at the console; the position stays as it was.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import MOVE, Engine, start_xboard_mode  # noqa: E402

ENGINE = sys.argv[1]
FEN_LINE = r"[1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+"
THINKING = r" *\d+ +-?\d+ +\d+ +\d+   .*"
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def commands_during_the_engines_search():
    e = Engine(ENGINE)
    start_xboard_mode(e)
    for line in ("new", "st 3", "usermove e2e4"):
        e.send(line)
    sent = time.monotonic()
    e.expect(FEN_LINE, timeout=10)   # the search has begun
    for line in ("draw", "otim 1000", "post", "computer", "name Somebody", "rating 2000 2100",
                 "accepted draw", "rejected pause", "hard", "easy", "ping 7"):
        e.send(line)
    found, before = e.expect(MOVE, timeout=30, forbid=r"pong .*")
    took = e.history[-1][0] - sent
    # The fixed 3 s were used: none of the lines ended the search.
    assert took > 2.5, "moved %.2f s after the move it answers" % took
    e.expect(r"pong 7", timeout=10)
    assert e.quit() == 0


def analysis():
    e = Engine(ENGINE)
    start_xboard_mode(e)
    for line in ("new", "force", "post", "analyze"):
        e.send(line)
    found, _ = e.expect(FEN_LINE, timeout=10)
    assert found.group(0) == START, found.group(0)
    e.expect(THINKING, timeout=10)
    e.send(".")
    found, before = e.expect(r"stat01: (\d+) (\d+) (\d+) (\d+) (\d+)( \S+)?", timeout=10)
    assert int(found.group(5)) == 20 and int(found.group(4)) <= 20, found.group(0)
    e.send("usermove e2e4")
    found, _ = e.expect(FEN_LINE, timeout=10)
    assert found.group(0).startswith("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"), \
        found.group(0)
    e.expect(THINKING, timeout=10)
    e.send("undo")
    found, _ = e.expect(FEN_LINE, timeout=10)
    assert found.group(0) == START, found.group(0)
    e.send("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1")
    found, _ = e.expect(FEN_LINE, timeout=10)
    found, _ = e.expect(r" *\d+ +100001 +\d+ +\d+   Ra8# ", timeout=10)
    e.send("exit")
    before = e.sync("after-exit")
    assert not any(re.fullmatch(MOVE, t) for _, t in e.history), "a move in analysis"
    e.quiet_for(0.5)   # nothing more once analysis is left
    assert e.quit() == 0


def hint_and_post():
    e = Engine(ENGINE)
    start_xboard_mode(e)
    for line in ("new", "nopost", "st 1", "usermove e2e4"):
        e.send(line)
    found, before = e.expect(MOVE, timeout=30)
    assert not any(re.fullmatch(THINKING, t) or re.fullmatch(FEN_LINE, t) for t in before), before
    position = Position()
    position.play("e2e4")
    position.play(found.group(1))
    e.send("hint")
    found, _ = e.expect(r"Hint: (\S+)", timeout=30)
    assert found.group(1) in position.legal_moves(), found.group(0)
    # No earlier search of this position: a short search gives the hint.
    e.send("setboard 4k3/8/8/8/8/8/8/R3K3 w - - 0 1")
    e.send("hint")
    found, _ = e.expect(r"Hint: (\S+)", timeout=30)
    assert found.group(1) in Position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1").legal_moves()
    e.send("post")
    e.send("setboard " + START)
    e.send("go")
    found, before = e.expect(MOVE, timeout=30)
    assert any(re.fullmatch(THINKING, t) for t in before), before
    assert e.quit() == 0


def ponder_lines_start_from_the_game():
    e = Engine(ENGINE)
    start_xboard_mode(e)
    for line in ("new", "hard", "post", "sd 4", "usermove e2e4"):
        e.send(line)
    found, _ = e.expect(MOVE, timeout=30)
    position = Position()
    position.play("e2e4")
    position.play(found.group(1))
    found, _ = e.expect(FEN_LINE, timeout=30)   # the ponder search's position
    pondered = found.group(0).split()[:4]
    expected = None
    for m in position.legal_moves():
        after = position.copy()
        after.play(m)
        if after.fen().split()[:4] == pondered:
            expected = m
    assert expected, pondered
    lines = [e.expect(THINKING, timeout=30)[0].group(0) for _ in range(3)]
    for line in lines:
        first = re.fullmatch(r" *\d+ +-?\d+ +\d+ +\d+   (\S+).*", line).group(1)
        # The line starts with White's expected move (written in SAN: it names the square
        # the move goes to), not with a move of Black's from the pondered position.
        assert expected[2:4] in first or first.startswith("O-O"), (expected, line)
    assert e.quit() == 0


def every_iteration_after_a_mate():
    # The mate in two is found at the third ply; the search still goes on to its depth,
    # and each protocol shows each of its iterations.
    mate_in_two = "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1"
    depths = {}
    for protocol in ("xboard", "console", "uci"):
        e = Engine(ENGINE)
        if protocol == "uci":
            e.send("uci")
            e.send("position fen " + mate_in_two)
            e.send("go depth 8")
            found, before = e.expect(r"bestmove (\S+).*", timeout=60)
            lines = [re.fullmatch(r"info depth (\d+) .* score (cp|mate) (-?\d+) .*", t)
                     for t in before]
            depths[protocol] = [int(m.group(1)) for m in lines if m]
            mates = [m.group(3) for m in lines if m and m.group(2) == "mate"]
        else:
            if protocol == "xboard":
                start_xboard_mode(e)
            for line in ("new", "force", "post", "sd 8", "setboard " + mate_in_two, "go"):
                e.send(line)
            found, before = e.expect(MOVE if protocol == "xboard" else r"dlt: .*", timeout=60)
            lines = [re.fullmatch(r" *(\d+) +(\S+( Mate +\d+)?) .*", t) for t in before]
            depths[protocol] = [int(m.group(1)) for m in lines if m]
            mates = [m.group(2) for m in lines if m and ("Mate" in m.group(2)
                                                         or int(m.group(2)) > 100000)]
        assert depths[protocol] == list(range(1, 9)), (protocol, before)
        assert len(mates) == 6, (protocol, mates)
        assert e.quit() == 0


def refused_setboard():
    refused = [("8/8/8/8/8/8/8/8 w - - 0 1", "each side needs exactly one king"),
               ("4k3/8/8/8/8/8/8/4KK2 w - - 0 1", "each side needs exactly one king"),
               ("4k3/8/8/8/8/8/8/4QK2 w - - 0 1", "the side not to move is in check"),
               ("4k3/8/8/8/8/8/8/4K3 w - e9 0 1", "the en-passant field is neither .*"),
               ('4k2P/8/8/8/8/8/8/4K3 w - - "0\r1" 1', "a pawn on the first or last .*")]
    for protocol in ("xboard", "console"):
        e = Engine(ENGINE)
        if protocol == "xboard":
            start_xboard_mode(e)
        e.send("new")
        e.send("usermove e2e4")   # the engine replies: a game with a move on each side
        e.expect(MOVE, timeout=30)
        e.send("force")
        e.send("fen")
        fen = e.expect(FEN_LINE, timeout=10)[0].group(0)
        for placement, reason in refused:
            e.send("setboard " + placement)
            before = e.sync(str(len(e.history)))
            if protocol == "xboard":
                shown = placement.replace('"', "").replace("\r", "?")
                assert len(before) == 1 and re.fullmatch(
                    r"tellusererror Illegal position \(Bad FEN: %s\): %s"
                    % (reason, re.escape(shown)), before[0]), (placement, before)
            else:
                assert before == [], (placement, before)
        e.send("fen")
        assert e.expect(FEN_LINE, timeout=10)[0].group(0) == fen
        assert e.quit() == 0
        refusals = [t for _, t in e.errors if t.startswith("Caught exception at top level: Bad FEN")]
        assert len(refusals) == len(refused), e.errors


commands_during_the_engines_search()
every_iteration_after_a_mate()
refused_setboard()
analysis()
hint_and_post()
ponder_lines_start_from_the_game()
print("ok")
