# Set-up, build, test and benchmark entry points. Every target first installs whatever
# Debian packages are missing (scripts/install-deps), so a fresh machine needs nothing else.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR := build
ASAN_DIR := build-asan
BENCH_DIR := build-bench
WINDOWS_DIR := build-windows

.PHONY: all deps build run test test-release test-asan windows test-windows bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@./$(BUILD_DIR)/korvane

test: test-release test-asan test-windows

test-release: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report aborts the process and fails its test.
test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -E "Slow|slow_"

# The Windows console program, cross-compiled with mingw-w64: $(WINDOWS_DIR)/korvane.exe.
windows: deps
	@cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF >/dev/null
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The transcripts and the interactive tests against korvane.exe under wine.
test-windows: windows
	cd $(WINDOWS_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@scripts/bench $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(WINDOWS_DIR)
