"""The game flow as a front end sees it, each scenario in a fresh engine process whose
input stays open: the engine's replies to moves, force mode and GO, the sides set by WHITE,
BLACK and PLAYOTHER, result lines for mate, stalemate, the 50-move rule and threefold
repetition (after the opponent's move and after the engine's own), pondering with HARD,
"?" and other commands arriving during a search.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import Engine, MOVE, RESULT, PROTOCOL_LINE, run_scenarios  # noqa: E402

engine_path = sys.argv[1]
NOT_PROTOCOL = r"(?!%s$).*" % PROTOCOL_LINE
# While a move or a result is awaited, nothing else of the protocol may come first.
ERRORS = r"Illegal move: .*|Unrecognized command: .*|pong .*"
FORBID = "(%s|%s)" % (ERRORS, RESULT)
BEFORE_RESULT = "(%s|%s)" % (ERRORS, MOVE)


def engine_move(e, referee, timeout=30.0):
    """The engine's next move, checked against the referee and played there."""
    found, _ = e.expect(MOVE, timeout=timeout, forbid=FORBID)
    referee.play(found.group(1))
    return found.group(1)


def nothing_more(e, seconds=1.0):
    """No move and no result for a while, then a PING round trip."""
    e.quiet_for(seconds, allowed=NOT_PROTOCOL)
    e.sync("idle")


def usermove_gets_reply(e):
    referee = Position()
    e.send("new")
    e.send("usermove e2e4")
    referee.play("e2e4")
    engine_move(e, referee)
    assert referee.white_to_move
    # The engine waits for White now.
    nothing_more(e)


def force_then_go(e):
    referee = Position()
    e.send("new")
    e.send("force")
    for m in ("e2e4", "e7e5"):
        e.send("usermove " + m)
        referee.play(m)
    nothing_more(e)
    e.send("go")
    engine_move(e, referee)
    # GO made the engine White: it waits for Black's reply, then answers it.
    nothing_more(e)
    reply = referee.legal_moves()[0]
    e.send("usermove " + reply)
    referee.play(reply)
    engine_move(e, referee)
    assert referee.white_to_move is False


def sides(e):
    # PLAYOTHER after NEW: the engine takes White and moves at once.
    referee = Position()
    e.send("new")
    e.send("playother")
    engine_move(e, referee)
    # WHITE: White to move, engine Black, still running: it waits, then answers.
    referee = Position()
    e.send("new")
    e.send("white")
    nothing_more(e)
    e.send("usermove d2d4")
    referee.play("d2d4")
    engine_move(e, referee)
    # BLACK in the initial position: Black to move, the engine plays White.
    referee = Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1")
    e.send("new")
    e.send("black")
    nothing_more(e)
    e.send("usermove c7c5")
    referee.play("c7c5")
    engine_move(e, referee)
    # GO after BLACK in force mode: the engine plays the side to move, Black.
    referee = Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1")
    e.send("new")
    e.send("force")
    e.send("black")
    nothing_more(e)
    e.send("go")
    engine_move(e, referee)
    nothing_more(e)


def result_after_usermove(e):
    # (position, the opponent's move, expected result line)
    cases = [
        ("k7/8/1K6/8/8/8/7Q/8 w - - 0 1", "h2h8", "1-0 {White mates}"),
        ("K7/8/1k6/8/8/8/7q/8 b - - 0 1", "h2h8", "0-1 {Black mates}"),
        ("7k/8/7K/8/8/8/8/6Q1 w - - 0 1", "g1g6", "1/2-1/2 {Draw}"),        # stalemate
        ("4k3/8/8/8/8/8/8/R3K3 w - - 99 80", "a1a2", "1/2-1/2 {Draw}"),     # 100 plies
    ]
    for fen, move, result in cases:
        e.send("new")
        if fen.split()[1] == "b":
            e.send("black")    # Black to move: the engine plays White and waits for Black
        e.send("setboard " + fen)
        e.send("usermove " + move)
        found, _ = e.expect(RESULT, timeout=10.0, forbid=BEFORE_RESULT)
        assert found.group(0) == result, "%s %s: %r" % (fen, move, found.group(0))
        nothing_more(e)
    # At a clock of 99 a capture resets it: the game goes on.
    e.send("new")
    e.send("force")
    e.send("setboard 4k3/8/8/8/8/8/r7/R3K3 w - - 99 80")
    e.send("usermove a1a2")
    before = e.sync("going-on")
    assert not [t for t in before if re.fullmatch(PROTOCOL_LINE, t)], before


def engine_ends_game(e):
    # The engine's own move ends the game: its move line, then the result line, then nothing.
    cases = [
        ("K7/8/1k6/8/8/8/7q/8 b - - 0 1", "0-1 {Black mates}"),
        ("4k3/8/8/8/8/8/8/R3K3 b - - 99 80", "1/2-1/2 {Draw}"),
    ]
    for fen, result in cases:
        referee = Position(fen)
        e.send("new")
        e.send("st 1")
        e.send("setboard " + fen)
        engine_move(e, referee)
        found, _ = e.expect(RESULT, timeout=10.0, forbid=BEFORE_RESULT)
        assert found.group(0) == result == referee.status(), (fen, found.group(0))
        nothing_more(e)


def threefold(e):
    # The engine (Black) has one legal move each time; White's knight goes back and forth,
    # so the engine's second a7a8 brings the position set back for the third time.
    fen = "k7/2K5/7R/8/8/8/8/6N1 w - - 0 1"
    referee = Position(fen)
    e.send("new")
    e.send("setboard " + fen)
    whites = ["g1h3", "h3g1"] * 2
    while True:
        m = whites.pop(0)
        e.send("usermove " + m)
        referee.play(m)
        engine_move(e, referee)
        if referee.status() != "*":
            break
    found, _ = e.expect(RESULT, timeout=10.0, forbid=BEFORE_RESULT)
    assert found.group(0) == "1/2-1/2 {Draw}", found.group(0)
    nothing_more(e)
    # In force mode through moves alone: the eighth knight move brings the initial position
    # back for the third time.
    e.send("new")
    e.send("force")
    dance = ["g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"]
    for m in dance:
        e.send("usermove " + m)
    before = e.sync("two-repetitions")
    assert not [t for t in before if re.fullmatch(RESULT, t)], before
    e.send("usermove f6g8")
    found, _ = e.expect(RESULT, timeout=10.0, forbid=BEFORE_RESULT)
    assert found.group(0) == "1/2-1/2 {Draw}", found.group(0)


def pondering(e):
    # EASY (the default): nothing between the engine's move and the opponent's.
    referee = Position()
    e.send("new")
    e.send("st 1")
    e.send("usermove e2e4")
    referee.play("e2e4")
    engine_move(e, referee)
    e.quiet_for(1.5)
    e.sync("easy")
    # HARD: after its move the engine thinks (thinking output appears without any command);
    # the opponent's move stops that search, which has no end of its own, and is answered.
    referee = Position()
    e.send("new")
    e.send("hard")
    e.send("st 1")
    e.send("usermove e2e4")
    referee.play("e2e4")
    engine_move(e, referee)
    e.expect(NOT_PROTOCOL, timeout=5.0, forbid=PROTOCOL_LINE)
    time.sleep(1.5)
    reply = referee.legal_moves()[0]
    e.send("usermove " + reply)
    referee.play(reply)
    engine_move(e, referee, timeout=60.0)
    # The engine ponders again; a new position makes its expected reply meaningless, so it
    # stops thinking (no output at all) until its next search, and plays on normally.
    e.expect(NOT_PROTOCOL, timeout=5.0, forbid=PROTOCOL_LINE)
    fen = "4k3/8/8/8/8/8/8/R6K w - - 0 1"   # no White move of an opening fits here
    e.send("setboard " + fen)
    e.sync("set")
    e.quiet_for(1.5)
    referee = Position(fen)
    e.send("usermove a1a7")
    referee.play("a1a7")
    engine_move(e, referee)
    e.send("easy")


def move_now(e):
    # "?" during a 60-second search: the move comes at once, long before the search's end.
    referee = Position()
    e.send("new")
    e.send("st 60")
    e.send("usermove e2e4")
    referee.play("e2e4")
    e.expect(NOT_PROTOCOL, timeout=10.0, forbid=PROTOCOL_LINE)   # the search has begun
    time.sleep(0.5)
    sent = e.send("?")
    engine_move(e, referee, timeout=60.0)
    took = e.history[-1][0] - sent
    assert took < 30.0, "move %.1f s after ?" % took
    nothing_more(e)


def command_during_search(e):
    # PING and FEN during a search: the engine moves first, then answers them in order; FEN
    # ends the 60-second search long before its end.
    referee = Position()
    e.send("new")
    e.send("st 60")
    e.send("usermove d2d4")
    referee.play("d2d4")
    e.expect(NOT_PROTOCOL, timeout=10.0, forbid=PROTOCOL_LINE)
    sent = e.send("ping 5")
    e.send("fen")
    found, before = e.expect(r"pong 5", timeout=60.0)
    moves = [t for t in before if re.fullmatch(MOVE, t)]
    assert len(moves) == 1, "expected one move before the pong, got %r" % before
    assert e.history[-1][0] - sent < 30.0
    referee.play(re.fullmatch(MOVE, moves[0]).group(1))
    found, _ = e.expect(r"[rnbqkpRNBQKP1-8/]+ [wb] .*", timeout=10.0)
    assert found.group(0).split()[:4] == referee.fen().split()[:4], (found.group(0), referee.fen())


SCENARIOS = [usermove_gets_reply, force_then_go, sides, result_after_usermove,
             engine_ends_game, threefold, pondering, move_now, command_during_search]


def start(name):
    e = Engine(engine_path, name)
    e.send("xboard")
    e.expect(r"tellicsnoalias kibitz Korvane! v\S+ says hello!", timeout=10.0)
    return e


run_scenarios(SCENARIOS, start)
