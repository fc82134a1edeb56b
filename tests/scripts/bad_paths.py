"""The file commands on paths a user may give that are no game file, or where pawn_struct
cannot be written: GENPSQ, GENMSTATS and DUMPPGN on a directory, a missing file, a FIFO,
/dev/zero, an unreadable file and a file whose first read fails; GENPSQ on files of one giant
token, one giant tag value and one giant comment; DUMPPAWNS in a read-only directory, with a
directory named pawn_struct, and with a file-size limit that makes a write fail part way.

Each case runs the engine once on the command and a PING. The command must end within a few
seconds, the engine must answer the PING, standard error must hold exactly the one line that
names the bad path (the giant comment belongs to a valid game: no line at all), and the
engine's peak memory must not grow with the size of the input file."""
import os
import resource
import signal
import subprocess
import sys
import tempfile
import threading
import time

ENGINE = os.path.abspath(sys.argv[1])
TIME_LIMIT = 15.0        # seconds for one engine run; the cases take well under one
BIG = 16 * 1024 * 1024   # bytes of the giant files
MEMORY_MARGIN = 6 * 1024  # KiB that a giant file may add to the peak memory of an empty one
AS_ROOT = os.geteuid() == 0
LINE = 257               # one pawn_struct line: 128 entries of a digit and a blank, a newline

failures = []


class Run:
    def __init__(self, status, out, err, seconds, peak_kib):
        self.status, self.out, self.err = status, out, err
        self.seconds, self.peak_kib = seconds, peak_kib
        self.err_lines = err.splitlines()


def peak_memory_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def run(commands, cwd, preexec_fn=None):
    """Feeds the commands and PING 1 to one engine process and waits for the PONG; returns
    what it wrote, how long the commands took and the process's peak resident memory then.
    A process that has not answered after TIME_LIMIT is killed."""
    proc = subprocess.Popen([ENGINE], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=cwd, preexec_fn=preexec_fn)
    chunks = {"out": [], "err": []}

    def collect(name, stream):
        for block in iter(lambda: stream.read1(1 << 16), b""):
            chunks[name].append(block)

    readers = [threading.Thread(target=collect, args=("out", proc.stdout)),
               threading.Thread(target=collect, args=("err", proc.stderr))]
    for r in readers:
        r.start()
    start = time.monotonic()
    proc.stdin.write(commands.encode() + b"ping 1\n")
    proc.stdin.flush()
    seconds, peak = TIME_LIMIT, 0
    while time.monotonic() - start < TIME_LIMIT:
        if b"".join(chunks["out"][-4:]).endswith(b"pong 1\n"):
            seconds = time.monotonic() - start
            peak = peak_memory_kib(proc.pid)
            break
        if proc.poll() is not None:
            break
        time.sleep(0.005)
    if seconds < TIME_LIMIT:
        proc.stdin.close()
        proc.wait(timeout=30)
    else:
        proc.kill()
        proc.wait()
    for r in readers:
        r.join()
    return Run(proc.returncode, b"".join(chunks["out"]).decode("utf-8", "replace"),
               b"".join(chunks["err"]).decode("utf-8", "replace"), seconds, peak)


def check(name, result, out, error_words, peak_limit=None):
    """out: the exact standard output before the PONG (None: not compared). error_words:
    words that the one line on standard error must hold (None: no line at all)."""
    problems = []
    if result.seconds >= TIME_LIMIT:
        problems.append("still running after %.0f s" % TIME_LIMIT)
    elif result.status != 0:
        problems.append("exit status %d" % result.status)
    if not result.out.endswith("pong 1\n"):
        problems.append("no pong; output ends %r" % result.out[-200:])
    elif out is not None and result.out[:-len("pong 1\n")] != out:
        problems.append("output before the pong %r, expected %r"
                        % (result.out[:300], out[:300]))
    if error_words is None:
        if result.err:
            problems.append("standard error %r, expected nothing" % result.err[:300])
    elif len(result.err_lines) != 1:
        problems.append("%d lines on standard error (%d bytes), expected one: %r"
                        % (len(result.err_lines), len(result.err), result.err[:300]))
    else:
        missing = [w for w in error_words if w not in result.err_lines[0]]
        if missing:
            problems.append("standard error %r lacks %r" % (result.err_lines[0][:300], missing))
    if peak_limit is not None and result.peak_kib > peak_limit:
        problems.append("peak memory %d KiB, more than %d" % (result.peak_kib, peak_limit))
    print("%-46s %5.2f s %7d KiB  %s" % (name, result.seconds, result.peak_kib,
                                          "ok" if not problems else "FAILED"))
    failures.extend("%s: %s" % (name, p) for p in problems)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


GAME = b'[Event "kept"]\n1. e4 e5 2. Nf3 Nc6 0-1\n'

with tempfile.TemporaryDirectory() as work:
    # What the tools write for no game at all, and the memory an engine run takes anyway.
    write(os.path.join(work, "empty.pgn"), b"")
    empty = run("genpsq empty.pgn\ngenmstats empty.pgn\n", work)
    zero_table = empty.out[:-len("pong 1\n")]
    assert zero_table.startswith("const int Eval::piece_square_table[6][64] =\n"), empty.out
    assert empty.err == "", empty.err
    peak_limit = empty.peak_kib + MEMORY_MARGIN

    os.mkdir(os.path.join(work, "games"))
    os.mkfifo(os.path.join(work, "pipe.pgn"))
    write(os.path.join(work, "locked.pgn"), GAME)
    os.chmod(os.path.join(work, "locked.pgn"), 0)
    paths = [
        # name, path, words of the error line
        ("a directory", "games", ["games", "directory"]),
        ("the working directory", ".", ["directory"]),
        ("a missing file", "none.pgn", ["none.pgn", "No such file"]),
        ("a FIFO", "pipe.pgn", ["pipe.pgn", "Not a regular file"]),
        ("/dev/zero", "/dev/zero", ["/dev/zero", "Not a regular file"]),
        # A regular file whose every read fails (EIO).
        ("/proc/self/mem", "/proc/self/mem", ["/proc/self/mem", "Input/output error"]),
    ]
    if not AS_ROOT:  # permissions do not apply to root
        paths.append(("an unreadable file", "locked.pgn", ["locked.pgn", "Permission denied"]))
    for name, path, words in paths:
        check("genpsq on " + name, run("genpsq %s\n" % path, work), zero_table, words)
        check("genmstats on " + name, run("genmstats %s\n" % path, work), "", words)

    # DUMPPGN reads the fixed name all.pgn: here a directory.
    with tempfile.TemporaryDirectory() as other:
        os.mkdir(os.path.join(other, "all.pgn"))
        check("dumppgn with all.pgn a directory", run("dumppgn\n", other),
              "Reading a game...\nNull game.\n", ["all.pgn", "directory"])

    # Giant input in regular files: an error of its game, quoted by a short prefix, the next
    # game read as usual, and no memory that grows with the file.
    write(os.path.join(work, "kept.pgn"), GAME)
    alone = run("genpsq kept.pgn\n", work)
    kept_table = alone.out[:-len("pong 1\n")]
    assert kept_table != zero_table and alone.err == ""
    giants = [
        ("one giant token", b"x" * BIG, zero_table, ["longer than", "xxxxxxxxxx..."]),
        ("one giant token, then a game", b"e4" * (BIG // 2) + b"\n" + GAME, kept_table,
         ["longer than", "e4e4e4e4e4..."]),
        ("a giant tag value", b'[Event "' + b"v" * BIG + b'"]\n1. d4 1-0\n\n' + GAME, kept_table,
         ["Tag value", "longer than", "vvvvvvvvvv..."]),
        ("a giant tag name", b"[" + b"n" * BIG + b' "x"]\n1. d4 1-0\n\n' + GAME, kept_table,
         ["Tag name", "longer than", "nnnnnnnnnn..."]),
        ("a giant result text", b"1. d4 1-" + b"0" * BIG + b"\n\n" + GAME, kept_table,
         ["longer than", "1-000000", "00000..."]),
        ("a file of one byte value 0", b"\0" * BIG, zero_table, ["longer than"]),
        ("a giant comment in a valid game",
         b'[Event "kept"]\n1. e4 {' + b"c" * BIG + b"} e5 2. Nf3 Nc6 0-1\n", kept_table, None),
    ]
    for name, data, out, words in giants:
        write(os.path.join(work, "giant.pgn"), data)
        result = run("genpsq giant.pgn\n", work)
        check("genpsq on " + name, result, out, words, peak_limit)
        if result.err_lines and len(result.err_lines[0]) > 200:
            failures.append("%s: the error line quotes %d bytes" % (name, len(result.err_lines[0])))

# DUMPPAWNS where pawn_struct cannot be written. Without a count the games would go on for
# ever, so the command must return by itself.
with tempfile.TemporaryDirectory() as work:
    os.mkdir(os.path.join(work, "pawn_struct"))
    check("dumppawns with a directory named pawn_struct", run("sd 1\ndumppawns\n", work),
          "", ["pawn_struct", "directory"])
    assert os.path.isdir(os.path.join(work, "pawn_struct"))

if not AS_ROOT:
    with tempfile.TemporaryDirectory() as work:
        locked = os.path.join(work, "locked")
        os.mkdir(locked, 0o555)
        check("dumppawns in a read-only directory", run("sd 1\ndumppawns\n", locked),
              "", ["pawn_struct", "Permission denied"])
        assert os.listdir(locked) == []
        os.chmod(locked, 0o755)


def file_size_limit(limit):
    def preexec():
        # A write past the limit then fails with EFBIG instead of ending the process.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return preexec


# A write that fails part way through a line: the file is cut back to its complete lines,
# or removed when it has none, and the error line says how many lines it holds.
for limit, complete in ((4 * LINE - 30, 3), (LINE + 10, 1), (100, 0)):
    with tempfile.TemporaryDirectory() as work:
        result = run("sd 1\ndumppawns\n", work, file_size_limit(limit))
        name = "dumppawns with writes limited to %d bytes" % limit
        check(name, result, None, ["pawn_struct", "holds %d complete line" % complete])
        path = os.path.join(work, "pawn_struct")
        if complete == 0:
            if os.path.exists(path):
                failures.append("%s: pawn_struct is left with %d bytes"
                                % (name, os.path.getsize(path)))
        else:
            with open(path, "rb") as f:
                data = f.read()
            lines = data.split(b"\n")
            if (len(data) != complete * LINE or lines[-1] != b""
                    or any(len(l.split()) != 128 for l in lines[:-1])):
                failures.append("%s: pawn_struct holds %d bytes: %r"
                                % (name, len(data), data[-300:]))

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
