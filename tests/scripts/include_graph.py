"""The layers of the source tree point one way: board, notation, eval, search, tools, front
(each may include its own layer and those before it), with the two edges the design draws
upward: the board reads the piece-square tables (eval/psq.h), and the search calls back
into the front end through Session::poll (front/session.h) and reads the clock and sleeps
through the platform layer (front/platform.h). Any other include that points up fails.
"""
import os
import re
import sys

LAYERS = ["board", "notation", "eval", "search", "tools", "front"]
ALLOWED_UP = {
    ("board", "eval/psq.h"),
    ("search", "front/session.h"),
    ("search", "front/platform.h"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
faults = []
checked = 0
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
if faults:
    print("includes against the layers:\n  " + "\n  ".join(faults))
    sys.exit(1)
print("ok: %d includes follow the layers" % checked)
