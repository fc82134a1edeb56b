"""Reproducible searches: a search from a position reached by moves searches the same nodes
in two fresh processes, after NEW (or UCINEWGAME) in one process whatever was searched
before it, and whichever protocol gave the moves (xboard's NEW and USERMOVE, the Universal
Chess Interface's POSITION STARTPOS MOVES). Whatever a search or a game leaves behind that
NEW does not forget, and any difference in the game's positions the two protocols hand the
search, shows as a difference in the node counts.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from engine_driver import Engine, MOVE, run_scenarios  # noqa: E402

ENGINE = os.path.abspath(sys.argv[1])
DEPTH = 7
GAMES = {
    # Black's Nc6 brings back the position after White's g1f3 the first time: a draw the
    # search sees only through the game's positions.
    "knights": "e2e4 e7e5 g1f3 b8c6 f3g1 c6b8 g1f3".split(),
    "queen's gambit": "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7".split(),
}
# xboard's thinking line: ply, score, time, nodes, principal variation.
THINKING = r"\s*(\d+)\s+(-?\d+)\s+\d+\s+(\d+)\s+(.*)"
UCI_INFO = r"info depth (\d+) seldepth (\d+) multipv 1 score (cp -?\d+|mate -?\d+) nodes (\d+) " \
           r"nps \d+ hashfull (\d+) time \d+ pv (.*)"
FORBID = r"(Illegal move: .*|Unrecognized command: .*|Caught exception.*|info string .*)"


def xboard_search(e, moves):
    """Every iteration line but its time, and the move played."""
    e.send("new")
    e.send("force")
    for m in moves:
        e.send("usermove " + m)
    e.send("sd %d" % DEPTH)
    e.send("st 1000")
    e.send("post")
    e.send("go")
    found, before = e.expect(MOVE, timeout=300.0, forbid=FORBID)
    lines = [m.groups() for m in (re.fullmatch(THINKING, t) for t in before) if m]
    assert [int(d) for d, _, _, _ in lines] == list(range(1, DEPTH + 1)), before
    return {"lines": lines, "move": found.group(1), "scores": [s for _, s, _, _ in lines],
            "nodes": [int(n) for _, _, n, _ in lines]}


def uci_search(e, moves, first):
    if not first:
        e.send("ucinewgame")
    e.send("position startpos moves " + " ".join(moves))
    e.send("go depth %d" % DEPTH)
    found, before = e.expect(r"bestmove (\S+)( ponder \S+)?", timeout=300.0, forbid=FORBID)
    lines = [m.groups() for m in (re.fullmatch(UCI_INFO, t) for t in before) if m]
    assert [int(line[0]) for line in lines] == list(range(1, DEPTH + 1)), before
    return {"lines": lines, "move": found.group(1),
            "scores": [line[2].replace("cp ", "") for line in lines],
            "nodes": [int(line[3]) for line in lines]}


def handshake(e, protocol):
    if protocol == "xboard":
        e.send("xboard")
        e.send("protover 2")
        e.expect(r"feature done=1", timeout=10.0)
    else:
        e.send("uci")
        e.expect("uciok", timeout=10.0)


def searches(e, protocol, order):
    """The searches of the games in the order given, in one process: their results in
    order."""
    handshake(e, protocol)
    results = []
    for i, game in enumerate(order):
        if protocol == "xboard":
            results.append(xboard_search(e, GAMES[game]))
        else:
            results.append(uci_search(e, GAMES[game], i == 0))
    return results


def fresh_searches(protocol, order):
    e = Engine(ENGINE, protocol + " fresh")
    try:
        results = searches(e, protocol, order)
        assert e.quit() == 0
        return results
    finally:
        e.kill()


def same_in_every_process(e, protocol):
    """This process searches the knights' game, the gambit, the knights' game again; a
    fresh one the gambit, then the knights' game."""
    knights, gambit, knights_again = searches(e, protocol, ["knights", "queen's gambit",
                                                            "knights"])
    gambit_fresh, knights_second = fresh_searches(protocol, ["queen's gambit", "knights"])
    assert knights_again == knights, "after NEW in one process:\n%r\nfirst:\n%r" % (
        knights_again["lines"], knights["lines"])
    assert gambit_fresh == gambit, "fresh process:\n%r\nafter NEW:\n%r" % (
        gambit_fresh["lines"], gambit["lines"])
    assert knights_second == knights, "second process:\n%r\nfirst:\n%r" % (
        knights_second["lines"], knights["lines"])
    # The repetition is seen: the knights' game is a draw from the second iteration on.
    assert set(knights["scores"][1:]) == {"0"}, knights["lines"]


def xboard_new_and_usermove(e):
    same_in_every_process(e, "xboard")


def uci_position_startpos_moves(e):
    same_in_every_process(e, "uci")


def both_protocols(e):
    """The same nodes and move whichever protocol set the game's positions."""
    by_xboard = searches(e, "xboard", list(GAMES))
    by_uci = fresh_searches("uci", list(GAMES))
    for game, x, u in zip(GAMES, by_xboard, by_uci):
        assert (x["nodes"], x["move"]) == (u["nodes"], u["move"]), \
            "%s: xboard %r %s, UCI %r %s" % (game, x["nodes"], x["move"], u["nodes"], u["move"])


run_scenarios([xboard_new_and_usermove, uci_position_startpos_moves, both_protocols],
              lambda name: Engine(ENGINE, name))
