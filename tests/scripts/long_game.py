"""Long and finished games through the protocol, with the engine's input held open:

- a game of 1,300 plies entered in force mode (kings and knights wandering so that no
  position occurs a third time, which puts well over 1,000 positions into the repetition
  table; the 50-move rule ends the game on the way and the moves go on in force mode),
  then GO: the engine moves, legally, and its board agrees with the referee's;
- positions brought back five times in force mode: every occurrence from the third on is
  a draw, GO makes no move and the engine keeps answering; after a fresh move GO plays;
- mate and stalemate positions set with SETBOARD, then GO: no move and no assertion, and
  the engine goes on to play from an ordinary position afterwards.
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import Engine, MOVE, RESULT, start_xboard_mode  # noqa: E402

ENGINE = sys.argv[1]
FORBID = r"(Illegal move: .*|Unrecognized command: .*)"
WANDER = "1n2k1n1/8/8/8/8/8/8/1N2K1N1 w - - 0 1"
PLIES = 1300


def wandering_game(plies, seed=1):
    """Moves of kings and knights that never capture and never bring a position back a
    third time, preferring positions not seen before."""
    random.seed(seed)
    referee = Position(WANDER)
    moves = []
    while len(moves) < plies:
        options = []
        for m in referee.legal_moves():
            if referee.board[(ord(m[2]) - 97) + 8 * (int(m[3]) - 1)] is not None:
                continue
            after = referee.copy()
            after.play(m)
            count = after.seen.get(after.key(), 0)
            if count < 3:
                options.append((count, m))
        assert options, "the walk ran out of moves after %d plies" % len(moves)
        fewest = min(c for c, _ in options)
        m = random.choice([m for c, m in options if c == fewest])
        referee.play(m)
        moves.append(m)
    return referee, moves


def expect_fen(engine, fen, label):
    engine.send("fen")
    found, _ = engine.expect(r"\S+ [wb] \S+ \S+ \d+ \d+", timeout=10.0)
    assert found.group(0) == fen, "%s: the engine's board is %r, the referee's %r" % (
        label, found.group(0), fen)


def engine_moves(engine, referee, label):
    engine.send("go")
    found, _ = engine.expect(MOVE, timeout=60.0, forbid=FORBID + "|" + RESULT)
    move = found.group(1)
    assert move in referee.legal_moves(), "%s: illegal engine move %s in %s" % (
        label, move, referee.fen())
    referee.play(move)
    engine.send("force")
    expect_fen(engine, referee.fen(), label)


def long_game(engine):
    referee, moves = wandering_game(PLIES)
    distinct = len(referee.seen)
    assert distinct > 1000, "only %d distinct positions" % distinct
    engine.send("new")
    engine.send("sd 3")
    engine.send("force")
    engine.send("setboard " + WANDER)
    # Sent in pieces, each answered before the next, like a front end replaying a game.
    results = []
    for start in range(0, len(moves), 100):
        engine.send("\n".join("usermove " + m for m in moves[start:start + 100]))
        before = engine.sync("chunk%d" % start)
        bad = [t for t in before if t.startswith(("Illegal move", "Unrecognized", "move "))]
        assert not bad, "long game: %s" % bad
        results += [t for t in before if t.startswith(("1-0", "0-1", "1/2"))]
    # Exactly one result: the 50-move rule at the hundredth ply (no position came back a
    # third time, and the counter runs past 100 afterwards).
    assert results == ["1/2-1/2 {Draw}"], "long game: result lines %r" % results
    expect_fen(engine, referee.fen(), "long game")
    engine_moves(engine, referee, "long game")
    print("long game: %d plies, %d distinct positions, then the engine's move" % (
        len(moves) + 1, distinct))


def repeated_position(engine):
    referee = Position()
    engine.send("new")
    engine.send("sd 3")
    engine.send("force")
    shuffle = ["g1f3", "g8f6", "f3g1", "f6g8"] * 5
    for m in shuffle:
        engine.send("usermove " + m)
        referee.play(m)
    before = engine.sync("repeated")
    draws = [t for t in before if t == "1/2-1/2 {Draw}"]
    # The initial position occurs six times, the other three of the cycle five times: from
    # the eighth ply on every ply brings one back for the third time or more, and each of
    # those is a finished game.
    assert len(draws) == 13 and not [t for t in before if t.startswith(("Illegal", "move "))], \
        "repetition: %r" % before
    engine.send("go")
    engine.sync("after_go")
    engine.quiet_for(0.5, allowed=r"(?!move |Illegal|1-0|0-1|1/2).*")
    expect_fen(engine, referee.fen(), "repetition")
    engine.send("usermove e2e4")
    referee.play("e2e4")
    engine_moves(engine, referee, "repetition")
    print("repetition: the initial position six times, no move on GO, then play goes on")


FINISHED = [
    ("mated", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"),
    ("smothered", "6rk/5Npp/8/8/8/8/8/6K1 b - - 0 1"),
    ("stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"),
    ("stalemated, no pieces to move", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1"),
    ("fifty moves", "4k3/8/8/8/8/8/8/4K2R w - - 100 80"),
]


def finished_positions(engine):
    for label, fen in FINISHED:
        engine.send("new")
        engine.send("force")
        engine.send("setboard " + fen)
        engine.send("go")
        engine.sync(label.replace(" ", "_"))
        engine.quiet_for(0.3, allowed=r"(?!move |Illegal|Assertion).*")
        expect_fen(engine, fen, label)
    referee = Position()
    engine.send("new")
    engine.send("sd 2")
    engine.send("force")
    engine_moves(engine, referee, "after the finished positions")
    print("finished positions: %d set, GO made no move in any" % len(FINISHED))


def main():
    engine = Engine(ENGINE, "engine")
    try:
        start_xboard_mode(engine)
        long_game(engine)
        repeated_position(engine)
        finished_positions(engine)
        assert engine.quit() == 0, "exit status not 0"
        assert not [t for _, t in engine.errors if "Assertion" in t or "ERROR" in t], engine.errors
    finally:
        engine.kill()


main()
