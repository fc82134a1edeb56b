#!/usr/bin/env bash
# The wine environment of the Windows tests: one prefix in the build directory, made once,
# and one wine server kept running across all the tests of a run.
#   wine_env.sh BUILD_DIR start                 make the prefix (first time ~20 s), start the server
#   wine_env.sh BUILD_DIR stop                  stop the server and what still runs in it
#   wine_env.sh BUILD_DIR run PROGRAM [ARG...]  run a Windows program in that prefix
set -euo pipefail
build=$(cd "$1" && pwd)
action=$2
shift 2
export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=-all
# No .NET and no HTML engine: wine would offer to download them while making the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="

case $action in
  start)
    mkdir -p "$WINEPREFIX"
    # Persistent: the server stays up between the tests until it is stopped. It fails
    # harmlessly when a server already runs; it must not hold the caller's output open.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i </dev/null >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log"; exit 1; }
    fi
    # The first program of a session waits for wine's own services; let that happen here.
    wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  run)
    exec wine "$@"
    ;;
  *)
    echo "usage: $0 BUILD_DIR start|stop|run PROGRAM [ARG...]" >&2
    exit 2
    ;;
esac
