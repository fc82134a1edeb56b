"""The layers of the source tree point one way: platform, board, notation, eval, search,
tools, front (each may include its own layer and those before it), with the two edges the
design draws upward: the board reads the piece-square tables (eval/psq.h), and the search
calls back into the front end through Session::poll (front/session.h). The platform layer
(clock, sleep, input polling, memory) is the bottom: it includes nothing of the engine's.
Any other include that points up fails, and so does a source file outside the layers.
"""
import os
import re
import sys

LAYERS = ["platform", "board", "notation", "eval", "search", "tools", "front"]
ALLOWED_UP = {
    ("board", "eval/psq.h"),
    ("search", "front/session.h"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
faults = []
checked = 0
for entry in sorted(os.listdir(root)):
    if os.path.isdir(os.path.join(root, entry)) and entry not in LAYERS:
        faults.append("src/%s is no layer" % entry)
checked_layers = set()
for layer in LAYERS:
    for dirpath, _, names in os.walk(os.path.join(root, layer)):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp", ".h.in")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for header in INCLUDE.findall(text):
                checked += 1
                checked_layers.add(layer)
                target = header.split("/")[0]
                if header == "build_info.h":
                    target = "front"   # generated from src/front/build_info.h.in
                if target not in LAYERS:
                    continue           # a file beside the includer, e.g. "search_fixture.h"
                if LAYERS.index(target) <= LAYERS.index(layer):
                    continue
                if (layer, header) in ALLOWED_UP:
                    continue
                faults.append("%s/%s includes %s" % (layer, name, header))

assert checked > 100, "found only %d includes under %s" % (checked, root)
assert checked_layers == set(LAYERS), "no includes found in %s" % sorted(set(LAYERS) - checked_layers)
if faults:
    print("includes against the layers:\n  " + "\n  ".join(faults))
    sys.exit(1)
print("ok: %d includes follow the layers" % checked)
