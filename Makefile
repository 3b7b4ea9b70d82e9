# make run: set up, build, open the panels on the demo root.
# make test: set up, build, run every test.
# make install PREFIX=DIR, make package: the programs, their data and their
# manual pages installed, or as a Debian package in $(BUILD)/package.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
RUNS ?= 3
FUZZ_SECONDS ?= 300
FUZZ_TARGETS = zone_reader boot_reader settings_reader dotted_address zone_roundtrip

.PHONY: all setup configure build test run install package screenshots clean bench test-sanitize \
	fuzz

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
	@$(BUILD)/app/panel_host/corvane-panel

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package
	@dpkg-deb --info $(BUILD)/package/*.deb

# Every page of the three panels as a PNG, rendered offscreen at the size
# the sheet opens with.
screenshots: build
	@QT_QPA_PLATFORM=offscreen $(BUILD)/app/panel_host/corvane-screenshots $(BUILD)/screenshots

# Release build of the benchmarks: the reference inputs are generated afresh,
# our outputs checked byte for byte against the reference, then everything timed;
# the Resource Records page is driven offscreen on the large zone among them;
# last the list and combo boxes of the panel library, offscreen.
bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_WITH_UI=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target generate_inputs write_outputs run_bench corvane_bench corvane \
	  records_page_bench ui_bench fs_floor bench_pages
	@build-bench/bench/generate_inputs build-bench/inputs
	@bench/check_outputs.sh build-bench/bench/write_outputs build-bench/inputs ../shared/corpus/zones build-bench/outputs
	@build-bench/bench/run_bench build-bench/inputs build-bench/bench/corvane_bench build-bench/app/corvane $(RUNS) \
	  build-bench/bench/records_page_bench
	@QT_QPA_PLATFORM=offscreen build-bench/bench/ui_bench 2>/dev/null

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: setup
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	 ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure

# Each fuzz target for FUZZ_SECONDS, from its seeds and its dictionary; findings land in
# build-fuzz/findings/.
fuzz: setup
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCORVANE_FUZZ=ON -DCORVANE_WITH_UI=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t build-fuzz/findings/$$t; cp -n fuzz/seeds/$$t/* build-fuzz/corpus/$$t/; \
	  echo "fuzz_$$t: $(FUZZ_SECONDS) s"; \
	  dict=; test -f fuzz/dictionaries/$$t.dict && dict=-dict=fuzz/dictionaries/$$t.dict; \
	  build-fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
	    $$dict -artifact_prefix=build-fuzz/findings/$$t/ build-fuzz/corpus/$$t 2>build-fuzz/fuzz_$$t.log || \
	    { tail -40 build-fuzz/fuzz_$$t.log; exit 1; }; \
	  grep -E 'stat::number_of_executed_units' build-fuzz/fuzz_$$t.log; \
	done

clean:
	@rm -rf $(BUILD) build-bench build-sanitize build-fuzz
