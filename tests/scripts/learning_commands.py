"""DUMPPGN over an all.pgn in a scratch working directory (and without one), and GENPSQ and
GENMSTATS reached through the command line."""
import os
import subprocess
import sys
import tempfile

engine = os.path.abspath(sys.argv[1])
data = os.environ["KORVANE_DATA_DIR"]


def run(commands, cwd):
    p = subprocess.run([engine], input=commands, capture_output=True, text=True, cwd=cwd,
                       timeout=120)
    assert p.returncode == 0, p
    return p.stdout, p.stderr


ALL_PGN = """[Event "One"]
[Site "?"]

1. e4 e5 1-0

[Event "Two"]

1. d4 d5 2. Ke3 Nc6 0-1

[Site "no event"]
1. c4 1/2-1/2

[Event "Four"]
1. Nf3 *
"""

with tempfile.TemporaryDirectory() as work:
    with open(os.path.join(work, "all.pgn"), "w") as f:
        f.write(ALL_PGN)
    out, err = run("dumppgn ignored words\nquit\n", work)
    # Each reading line is followed by the Event of the game read in the pass before.
    expected = ("Reading a game...\nFinished a game.\n\n"
                "Reading a game...\nOneFinished a game.\n\n"
                "Reading a game...\nTwoFinished a game.\n\n"
                "Reading a game...\nFinished a game.\n\n"
                "Reading a game...\nFourNull game.\n")
    assert out == expected, repr(out)
    assert "Parse error reading PGN:from_san: failed parsing Ke3\n" in err, err
    assert "Parse error reading PGN:Bad result string: *\n" in err, err
    assert "Caught exception" not in err, err

with tempfile.TemporaryDirectory() as empty:
    # No all.pgn: the command says so and ends, and the session goes on.
    out, err = run("dumppgn\nping 1\n", empty)
    assert out == "Reading a game...\nNull game.\npong 1\n", repr(out)
    assert "all.pgn" in err, err

with tempfile.TemporaryDirectory() as work:
    small = os.path.join(work, "small.pgn")
    with open(small, "w") as f:
        f.write("1. Nf3 Nf6 2. Ng1 Ng8 3. e4 d5 4. exd5 Nf6 5. Nf3 Ng8 6. Ng1 Nf6 "
                "7. Nf3 Ng8 1-0\n")
    out, err = run("genmstats %s\ngenmstats\ngenpsq\nping 2\n" % small, work)
    assert out == "         0    0.5000\n       100    1.0000\npong 2\n", repr(out)
    assert err == "", err

    out, err = run("GenPsq %s\nping 3\n" % small, work)
    lines = out.split("\n")
    assert lines[0] == "const int Eval::piece_square_table[6][64] =", lines[0]
    assert lines[1] == "{" and lines[2] == "  // PAWN" and lines[3] == "  { ", lines[:4]
    assert out.endswith("  }\n};\npong 3\n"), repr(out[-40:])
    assert len(lines) == 2 + 6 * 12 - 1 + 1 + 2, len(lines)

    # A file that is not there: reported, and both tools write what an empty file gives.
    out, err = run("genmstats %s/none.pgn\ngenpsq %s/none.pgn\nping 4\n" % (work, work), work)
    assert "none.pgn" in err, err
    assert out.startswith("const int Eval::piece_square_table[6][64] =\n"), out[:80]
    assert out.endswith("};\npong 4\n"), repr(out[-20:])
    assert "nan" not in out

    # The real collection through the command line: every game read, no parse error.
    out, err = run("genpsq %s/lichess-blitz-47.pgn\ngenmstats %s/lichess-blitz-47.pgn\n"
                   % (data, data), work)
    assert err == "", err
    assert "nan" not in out
print("ok")
