#!/usr/bin/env bash
# Runs one transcript: the engine reads NAME.in on standard input; its standard output must
# equal NAME.out byte for byte, and its standard error NAME.err when that file exists.
# The engine runs in the transcript's directory so that relative file names in commands
# (EPD suites, PGN files) resolve there; the exit status must be 0.
set -u
engine=$1
input=$2
base=${input%.in}
dir=$(dirname "$input")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$dir" && "$engine" <"$input" >"$work/out" 2>"$work/err")
status=$?
failed=0
if [ "$status" -ne 0 ]; then
  echo "exit status $status"
  failed=1
fi
if ! cmp -s "$work/out" "$base.out"; then
  echo "standard output differs from $base.out:"
  diff -a "$base.out" "$work/out" | head -n 60
  failed=1
fi
if [ -f "$base.err" ] && ! cmp -s "$work/err" "$base.err"; then
  echo "standard error differs from $base.err:"
  diff -a "$base.err" "$work/err" | head -n 60
  failed=1
fi
exit $failed
