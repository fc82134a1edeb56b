"""scripts/check-bench: the engine's bench node total is compared with the newest "Bench: N"
line of the commit messages; a difference fails with both numbers, a history without such a
line has nothing to compare, and an engine that prints no total fails."""
import os
import shutil
import subprocess
import tempfile

repo = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
script = os.path.join(repo, "scripts", "check-bench")


def git(root, *arguments):
    subprocess.run(["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"] +
                   list(arguments), check=True, capture_output=True)


def fake_engine(root, total):
    path = os.path.join(root, "engine")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n")
        if total is not None:
            f.write('echo "Nodes searched  : %d"\necho "Nodes/second    : 1"\n' % total)
    os.chmod(path, 0o755)
    return path


# (commit messages oldest first, the engine's total, expected exit status, words the output names)
CASES = [
    (["start", "search change\n\nBench: 100", "docs only"], 100, 0, ["100"]),
    (["start", "search change\n\nBench: 100", "docs only"], 101, 1, ["101", "100"]),
    (["search\n\nBench: 100", "search again\n\nBench: 250"], 250, 0, ["250"]),
    (["search\n\nBench: 100", "search again\n\nBench: 250"], 100, 1, ["100", "250"]),
    (["start", "a line that only mentions Bench: 7 in passing"], 5, 0, ["nothing to compare"]),
    (["search\n\nBench: 100"], None, 1, ["Nodes searched"]),
]

for messages, total, status, words in CASES:
    with tempfile.TemporaryDirectory() as root:
        os.mkdir(os.path.join(root, "scripts"))
        shutil.copy(script, os.path.join(root, "scripts"))
        git(root, "init", "-q")
        for i, message in enumerate(messages):
            with open(os.path.join(root, "file"), "w") as f:
                f.write(str(i))
            git(root, "add", "file")
            git(root, "commit", "-q", "-m", message)
        run = subprocess.run([os.path.join(root, "scripts", "check-bench"),
                              fake_engine(root, total)], capture_output=True, text=True)
        output = run.stdout + run.stderr
        assert run.returncode == status, (messages, total, run.returncode, output)
        assert all(w in output for w in words), (messages, total, output)
