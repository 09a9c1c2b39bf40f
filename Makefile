# The two commands of the README: `make run` and `make test`. Both install what is
# missing first, so a fresh Debian machine needs nothing else.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SHELL := /bin/bash

.PHONY: all deps configure build run test test-sanitize bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja: | deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	@start=$$(date +%s); \
	cmake --build $(BUILD_DIR) -j $(JOBS) || exit 1; \
	echo "build: $$(( $$(date +%s) - start )) s"

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: starting Quendo under Xvfb (xvfb-run -a $(BUILD_DIR)/quendo)."; \
	  echo "To see it, run 'make run' from a desktop session, or point DISPLAY at an X server."; \
	  xvfb-run -a -s "-screen 0 1600x1000x24" $(BUILD_DIR)/quendo; \
	else \
	  $(BUILD_DIR)/quendo; \
	fi

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen QUENDO_TEST_HOST=1 \
	  ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer (not part of CI:
# it takes long). A memory error, a leak or undefined behaviour fails the test that hit it.
SANITIZE_DIR ?= build-sanitize
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDO_SANITIZE=ON -DQUENDO_TEST_TIMEOUT=900 >/dev/null
	@start=$$(date +%s); \
	cmake --build $(SANITIZE_DIR) -j $(JOBS) || exit 1; \
	echo "build: $$(( $$(date +%s) - start )) s"
	@cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen QUENDO_TEST_HOST=1 QUENDO_TEST_TIME_SCALE=4 \
	  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# ccusage, the peer of the usage bench, goes into the build tree (never a global install);
# pinned to a release whose native linux-x64 program is published.
CCUSAGE_VERSION := 20.0.24
CCUSAGE := $(BUILD_DIR)/bench-tools/node_modules/.bin/ccusage

# Every benchmark runs, in turn, to one closing table (scripts/bench-table) with the load
# average: a peer that cannot be installed, a benchmark that does not build, crashes or runs
# past BENCH_TIMEOUT seconds is one line and one row of the table, never a stop.
# BENCHES="bench_list_100k bench_startup" runs only those.
BENCH_TIMEOUT ?= 3600
BENCHES ?=
bench: configure
	@scripts/install-deps --bench || echo "bench: the peers could not all be installed; their comparisons are skipped"
	@if [ "$$($(CCUSAGE) --version 2>/dev/null)" != "ccusage $(CCUSAGE_VERSION)" ]; then \
	  if command -v npm >/dev/null 2>&1; then \
	    npm install --prefix $(BUILD_DIR)/bench-tools --no-audit --no-fund ccusage@$(CCUSAGE_VERSION) >/dev/null 2>&1 \
	      || echo "bench: ccusage could not be installed with $$(command -v npm); the usage bench runs without its comparison"; \
	  else \
	    echo "bench: no npm on PATH, so no ccusage; the usage bench runs without its comparison"; \
	  fi; \
	fi
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks -- -k 0 \
	  || echo "bench: some benchmarks did not build; each is one row of the table"
	@if [ -x $(CCUSAGE) ]; then export QUENDO_BENCH_CCUSAGE=$(abspath $(CCUSAGE)); fi; \
	export QUENDO_BENCH_TABLE=$(abspath $(BUILD_DIR))/bench-table.tsv; : > "$$QUENDO_BENCH_TABLE"; \
	load_start=$$(cut -d' ' -f1-3 /proc/loadavg); \
	for source in $(if $(BENCHES),$(BENCHES:%=bench/%.cpp),bench/bench_*.cpp); do \
	  name=$$(basename "$$source" .cpp); b=$(BUILD_DIR)/bench/$$name; \
	  if [ ! -x "$$b" ] || [ "$$b" -ot "$$source" ]; then \
	    echo "$$name: not built"; \
	    printf '%s\t-\t-\t-\t-\tFAILED\t%s\tdid not build\n' "$$name" "$$(cut -d' ' -f1 /proc/loadavg)" >> "$$QUENDO_BENCH_TABLE"; continue; \
	  fi; \
	  rows=$$(wc -l < "$$QUENDO_BENCH_TABLE"); \
	  timeout --kill-after=30 $(BENCH_TIMEOUT) "$$b" || { rc=$$?; \
	    case $$rc in 124) why="ran past $(BENCH_TIMEOUT) s";; 13[0-9]|1[4-5][0-9]) why="ended by signal $$((rc - 128))";; *) why="exit $$rc";; esac; \
	    echo "$$name: failed ($$why)"; \
	    printf '%s\t-\t-\t-\t-\tFAILED\t%s\t%s\n' "$$name" "$$(cut -d' ' -f1 /proc/loadavg)" "$$why" >> "$$QUENDO_BENCH_TABLE"; }; \
	  if [ "$$(wc -l < "$$QUENDO_BENCH_TABLE")" -eq "$$rows" ]; then \
	    printf '%s\t-\t-\t-\t-\tunreported\t%s\tits figures are only in its own lines above\n' "$$name" "$$(cut -d' ' -f1 /proc/loadavg)" >> "$$QUENDO_BENCH_TABLE"; \
	  fi; \
	done; \
	scripts/bench-table "$$QUENDO_BENCH_TABLE" "$$load_start"

clean:
	rm -rf $(BUILD_DIR)
