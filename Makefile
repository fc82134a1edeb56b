# Set-up, build, test and benchmark entry points. Every target first installs whatever
# Debian packages are missing (scripts/install-deps), so a fresh machine needs nothing else.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR := build
ASAN_DIR := build-asan
TSAN_DIR := build-tsan
CLANG_DIR := build-clang
BENCH_DIR := build-bench
WINDOWS_DIR := build-windows

.PHONY: all exe check-bench deps build engine run test test-release test-clang test-asan \
  test-tsan tsan-tests windows test-windows \
  bench bench-wac match gauntlet install install-files clean

all: build

# `make EXE=PATH`, the way distributed testing frameworks build an engine in its source
# folder: the Release engine alone at PATH, with the compiler and the Boost headers already
# there (the packages are installed only when one of them is missing).
ifneq ($(strip $(EXE)),)
.DEFAULT_GOAL := exe
endif
exe:
	@test -n "$(EXE)" || { echo "make exe needs EXE=PATH"; exit 1; }
	@scripts/build-exe "$(EXE)"

# The built engine's bench node total against the last "Bench:" line of the history.
check-bench: engine
	@scripts/check-bench $(BUILD_DIR)/korvane

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The engine alone, quietly (the compiler's output is shown only when the build fails): what
# `make run` needs on a first start. The tests are built by `make test`.
engine: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@mkdir -p $(BUILD_DIR) && cmake --build $(BUILD_DIR) -j $(JOBS) --target korvane \
	  >$(BUILD_DIR)/engine-build.log 2>&1 || { cat $(BUILD_DIR)/engine-build.log; exit 1; }

run: engine
	@./$(BUILD_DIR)/korvane

test: test-release test-clang test-asan test-tsan test-windows

# The test builds treat every compiler warning as an error.
test-release: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DKORVANE_WERROR=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The same sources built with clang, warnings as errors, and the suite run once more (the
# long games and deep counts are left to the GCC run).
test-clang: deps
	@cmake -S . -B $(CLANG_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
	  -DKORVANE_WERROR=ON >/dev/null
	@cmake --build $(CLANG_DIR) -j $(JOBS)
	cd $(CLANG_DIR) && ctest --output-on-failure -j $(JOBS) -E "Slow|slow_|selfplay"

# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report aborts the process and fails its test.
test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON \
	  -DKORVANE_WERROR=ON >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -E "Slow|slow_"

# The multi-threaded search under ThreadSanitizer (clang): the thread tests and a short game
# of the engine program with several threads and pondering; any report fails its test.
# Skipped, with the reason, where the sanitizer's runtime itself cannot start (some kernels'
# address-space layouts); the thread tests still run in every other build.
test-tsan: deps
	@if scripts/tsan-runs; then $(MAKE) --no-print-directory tsan-tests; \
	  else echo "test-tsan skipped"; fi

tsan-tests:
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKORVANE_TSAN=ON -DKORVANE_WERROR=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target korvane korvane_tests
	cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1:exitcode=66 \
	  ctest --output-on-failure -j $(JOBS) -R "^(Threads|Threads_Count|Transposition_Slot)\.|^script\.threads_search$$"

# The Windows console program, cross-compiled with mingw-w64: $(WINDOWS_DIR)/korvane.exe.
windows: deps
	@cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF -DKORVANE_WERROR=ON >/dev/null
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The transcripts and the interactive tests against korvane.exe under wine, and one test
# that compares its output with the Linux program's (built too).
test-windows: windows build
	@cmake -S . -B $(WINDOWS_DIR) -DKORVANE_HOST_ENGINE=$(CURDIR)/$(BUILD_DIR)/korvane >/dev/null
	cd $(WINDOWS_DIR) && ctest --output-on-failure -j $(JOBS)

# With AGAINST=PATH (an older build of the engine program) the bench of both programs is
# first timed side by side, alternating, best of 3, and the ratio of their speeds printed.
bench: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@scripts/bench $(BUILD_DIR) $(if $(AGAINST),--against $(AGAINST))

# Korvane against Fairy-Max in a headless xboard: 4 games at 40 moves in 1 minute by
# default (override with MATCH_ARGS="--games N --tc MIN --inc SEC --ponder"). The PGN and
# xboard's debug log go to build/match; fails when a game is lost by a fault. With
# MATCH_ARGS="--uci" Korvane speaks UCI to polyglot, which speaks to xboard (polyglot's log
# goes to build/match too); MATCH_ARGS="--uci --analyze" runs an Analysis Mode session over
# a short game instead of games.
match: build
	@scripts/match --engine $(BUILD_DIR)/korvane --out $(BUILD_DIR)/match $(MATCH_ARGS)

# Korvane against the engines Debian ships (fairymax, sjeng, phalanx, gnuchess, stockfish with
# a set Elo), several games at once in headless xboards, each opening of
# scripts/gauntlet-openings.epd with both colours: 10 games per opponent at 10 s + 0.1 s by
# default (override with GAUNTLET_ARGS="--engines fairymax,stockfish1800 --games 40 --tc 1
# --inc 0 --threads N --hash MB --concurrency N"). The PGN and xboard's logs go to
# build/gauntlet; fails when Korvane loses a game by a fault.
gauntlet: engine
	@scripts/gauntlet --engine $(BUILD_DIR)/korvane --out $(BUILD_DIR)/gauntlet $(GAUNTLET_ARGS)

# Installs the engine and its manual page under $(DESTDIR)$(PREFIX): the binary in games/
# (BINDIR), the page in share/man/man6/ (MANDIR).
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/games
MANDIR ?= $(PREFIX)/share/man
KORVANE_BIN ?= $(BUILD_DIR)/korvane

install: build
	@$(MAKE) --no-print-directory install-files

# The copy alone, for a binary built elsewhere (KORVANE_BIN=path).
install-files:
	install -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MANDIR)/man6
	install -m 755 $(KORVANE_BIN) $(DESTDIR)$(BINDIR)/korvane
	install -m 644 doc/korvane.6 $(DESTDIR)$(MANDIR)/man6/korvane.6

# The Win At Chess suite, one second per position (about five minutes).
# make bench-wac RULES=Tuned: the same with the tuned rule set.
RULES ?= Classic
bench-wac: build
	@bench/search_wac.sh $(BUILD_DIR) $(RULES)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) $(CLANG_DIR) $(BENCH_DIR) $(WINDOWS_DIR)

# Fuzz targets built with clang and libFuzzer (build-fuzz/tests/korvane_fuzz_*). Run one with
# e.g. build-fuzz/tests/korvane_fuzz_fen -max_total_time=600 tests/fuzz/corpus/fen
FUZZ_DIR := build-fuzz
.PHONY: fuzz
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKORVANE_LIBFUZZER=ON -DKORVANE_SANITIZE=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target $$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/^/korvane_/; s/\.cpp$$//')

# The Release program under valgrind's memcheck through a short fixed session (self-play,
# pondering, the tools, bad input); fails on any memory error or definite leak.
.PHONY: memcheck
memcheck: build
	@command -v valgrind >/dev/null || { echo "memcheck needs valgrind (apt-get install valgrind)"; exit 1; }
	@python3 tests/memcheck/memcheck.py $(BUILD_DIR)/korvane
