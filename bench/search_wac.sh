#!/usr/bin/env bash
# Win At Chess: every position of wac.epd fed to the engine as an EPD command line, each
# searched for one second; prints the positions that fail and how many pass.
#   bench/search_wac.sh [BUILD_DIR] [RULES]   (RULES: the rule set, Classic by default)
set -euo pipefail
build=${1:-build}
rules=${2:-Classic}
here=$(cd "$(dirname "$0")/.." && pwd)
data=${KORVANE_DATA_DIR:-$here/tests/data}
suite="$data/wac.epd"
total=$(grep -c . "$suite")
start=$(date +%s)
results=$( { echo "option Rules=$rules"; sed 's/^/epd /' "$suite"; } | "$build/korvane" 2>/dev/null |
  grep -E '^(PASS|FAIL): ' || true)
elapsed=$(( $(date +%s) - start ))
echo "$results" | grep '^FAIL: ' || true
passed=$(echo "$results" | grep -c '^PASS: ' || true)
echo "WAC ($rules): $passed of $total positions solved in 1 s each ($elapsed s)"
