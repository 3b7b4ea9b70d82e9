# make run: set up, build, open the panels on the demo root.
# make test: set up, build, run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
RUNS ?= 3

.PHONY: all setup configure build test run clean bench test-sanitize

all: build

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

run: build
	@$(BUILD)/app/corvane check

# Release build of the benchmarks; inputs are generated once into build-bench/inputs.
bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_WITH_UI=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS) --target generate_inputs run_bench corvane_bench corvane
	@test -f build-bench/inputs/zone-1000000.db || build-bench/bench/generate_inputs build-bench/inputs
	@build-bench/bench/run_bench build-bench/inputs build-bench/bench/corvane_bench build-bench/app/corvane $(RUNS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: setup
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	 ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure

clean:
	@rm -rf $(BUILD) build-bench build-sanitize
