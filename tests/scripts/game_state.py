"""The game's state as a front end sees it, each scenario in a fresh engine process whose
input stays open: every tool run between two moves of a game leaves the game as it was
(board, takebacks, time controls and clocks), the first position of a game counts among
its repetitions in the search, a position set with SETBOARD is searched as in a fresh
process, and the aspiration window at the root runs in a game's searches.
"""
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from chess_rules import Position  # noqa: E402
from engine_driver import Engine, MOVE, RESULT, run_scenarios  # noqa: E402

ENGINE = os.path.abspath(sys.argv[1])
DATA = os.environ.get("KORVANE_DATA_DIR",
                      os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
FEN_LINE = r"[rnbqkpRNBQKP1-8/]+ [wb] \S+ \S+ \d+ \d+"
DTC_LINE = r"(mode|moves_ptc|time_ptc|increment|fixed_time|fixed_depth|time_remaining|" \
           r"moves_remaining): .*"
# xboard's thinking line: ply, score, time, nodes, principal variation.
THINKING = r"\s*(\d+)\s+(-?\d+)\s+\d+\s+(\d+)\s+(.*)"
STATISTICS = r"tt hit rate .*, asp: (\d+)"
FORBID = r"(Illegal move: .*|Unrecognized command: .*|Caught exception.*)"


def start(name, cwd=None):
    e = Engine(ENGINE, name, cwd=cwd)
    e.send("xboard")
    e.send("protover 2")
    e.expect(r"feature done=1", timeout=10.0)
    return e


def game_state(e, tag):
    """The FEN and the DTC listing, once everything sent before has been answered."""
    token = re.sub(r"\W+", "_", tag)
    e.sync(token + "-done")
    e.send("fen")
    e.send("dtc")
    lines = e.sync(token)
    fens = [t for t in lines if re.fullmatch(FEN_LINE, t)]
    dtc = [t for t in lines if re.fullmatch(DTC_LINE, t)]
    assert len(fens) == 1 and len(dtc) == 8, "%s: %r" % (tag, lines)
    return fens[0], dtc


def moves_remaining(dtc):
    return int(dtc[-1].split()[-1])


def engine_move(e, referee, timeout=60.0):
    found, _ = e.expect(MOVE, timeout=timeout, forbid=FORBID + "|" + RESULT)
    referee.play(found.group(1))
    return found.group(1)


def tools_between_moves(e, work):
    """Every tool, run between two moves of a game, then the takebacks, the clock, the board
    and a move of the engine as if no tool had run."""
    shutil.copy(os.path.join(DATA, "lichess-blitz-47.pgn"), os.path.join(work, "all.pgn"))
    pgn = os.path.join(DATA, "lichess-blitz-47.pgn")
    fen = "r3k3/ppp5/8/8/8/8/PPP5/R3K3 w Qq - 0 1"
    referee = Position(fen)
    e.send("new")
    e.send("level 40 5 0")
    e.send("sd 3")
    e.send("setboard " + fen)
    e.send("usermove a2a4")
    referee.play("a2a4")
    after_first = referee.copy()
    engine_move(e, referee)
    reply = sorted(referee.legal_moves())[0]
    e.send("usermove " + reply)
    referee.play(reply)
    before_second = referee.copy()
    engine_move(e, referee)
    board, clock = game_state(e, "before the tools")
    assert board == referee.fen(), (board, referee.fen())
    assert moves_remaining(clock) == 38, clock
    tools = ["bench 3", "epd rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ;D1 20 ;D2 400",
             "epd rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4;",
             "perft 3", "div 2", "testhashing", "hash", "attacks", "moves", "disp",
             "dumppawns 1", "hint", "genpsq " + pgn, "genmstats " + pgn, "dumppgn"]
    for tool in tools:
        e.send(tool)
        after = game_state(e, tool)
        assert after == (board, clock), "%s changed the game: %r, not %r" % (tool, after,
                                                                           (board, clock))
    assert os.path.exists(os.path.join(work, "pawn_struct"))
    e.send("force")
    e.send("undo")
    undone, clock = game_state(e, "undo")
    assert undone == before_second.fen() and moves_remaining(clock) == 39, (undone, clock)
    e.send("remove")
    removed, clock = game_state(e, "remove")
    assert removed == after_first.fen() and moves_remaining(clock) == 40, (removed, clock)
    # No expected reply is left after a takeback: HINT searches for one, and leaves the game.
    e.send("hint")
    found, _ = e.expect(r"Hint: [a-h][1-8][a-h][1-8][rnbq]?", timeout=30.0, forbid=FORBID)
    assert game_state(e, "hint after remove") == (removed, clock)
    e.send("go")
    engine_move(e, after_first)
    board, clock = game_state(e, "engine move")
    assert board == after_first.fen() and moves_remaining(clock) == 39, (board, clock)


def last_thinking(lines):
    found = [re.fullmatch(THINKING, t) for t in lines]
    found = [m for m in found if m]
    assert found, lines
    return found[-1]


def first_position_counts(e, work):
    """Black, a rook down, can bring the position the game was set up in back (its second
    occurrence, a repetition in the search): it seeks the draw, by its score."""
    e.send("new")
    e.send("force")
    e.send("setboard 4k3/8/8/8/8/8/8/R3K3 w - - 0 1")
    for m in ("a1a2", "e8d8", "a2a1"):
        e.send("usermove " + m)
    e.send("sd 4")
    e.send("post")
    e.send("go")
    found, before = e.expect(MOVE, timeout=60.0, forbid=FORBID)
    best = last_thinking(before)
    assert found.group(1) == "d8e8" and best.group(2) == "0", (found.group(0), best.group(0))
    # The same through the Universal Chess Interface's move list.
    u = Engine(ENGINE, "uci", cwd=work)
    try:
        u.send("uci")
        u.expect("uciok")
        u.send("position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2 e8d8 a2a1")
        u.send("go depth 4")
        found, before = u.expect(r"bestmove (\S+).*", timeout=60.0)
        scores = [re.search(r" score cp (-?\d+) ", t) for t in before if t.startswith("info depth 4 ")]
        assert found.group(1) == "d8e8" and scores and scores[-1].group(1) == "0", before
        assert u.quit() == 0
    finally:
        u.kill()


def setboard_forgets_the_old_game(e, work):
    """After a game in which Nc6 was played, SETBOARD to the position before it: the search
    and the move are those of a fresh process given the same position."""
    fen = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"

    def search(engine, earlier):
        engine.send("new")
        engine.send("force")
        for m in earlier:
            engine.send("usermove " + m)
        engine.send("setboard " + fen)
        engine.send("sd 5")
        engine.send("post")
        engine.send("go")
        found, before = engine.expect(MOVE, timeout=60.0, forbid=FORBID)
        # Without the time column, which differs from run to run.
        return found.group(1), [(m.group(1), m.group(2), m.group(3), m.group(4))
                                for m in map(lambda t: re.fullmatch(THINKING, t), before) if m]

    after_game = search(e, ["e2e4", "e7e5", "g1f3", "b8c6", "f1c4"])
    fresh = start("fresh", work)
    try:
        alone = search(fresh, [])
        assert fresh.quit() == 0
    finally:
        fresh.kill()
    assert after_game == alone, "after a game: %r\nfresh: %r" % (after_game, alone)
    assert alone[1][-1][1] != "0", alone


def aspiration_in_a_game(e, work):
    """A search of a game position tries the window around the last score at the root."""
    e.send("new")
    e.send("sd 5")
    e.send("post")
    e.send("usermove e2e4")
    found, before = e.expect(MOVE, timeout=60.0, forbid=FORBID)
    stats = [re.fullmatch(STATISTICS, t) for t in before]
    stats = [m for m in stats if m]
    assert len(stats) == 1 and int(stats[0].group(1)) > 0, before


SCENARIOS = [tools_between_moves, first_position_counts, setboard_forgets_the_old_game,
             aspiration_in_a_game]


run_scenarios(SCENARIOS, start, workdir=True)
