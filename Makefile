# The commands that matter: `make play` and `make test`. Everything else is for developers.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
BUILD = cmake --build --preset $(1) -j $(JOBS)

.PHONY: all deps play test test-asan bench fuzz check-data clean

all: build/release/stormreach

deps:
	@scripts/install-deps

build/%/CMakeCache.txt: | deps
	cmake --preset $* > /dev/null

build/release/stormreach: build/release/CMakeCache.txt FORCE
	$(call BUILD,release) --target stormreach

# With a display the game opens at the main menu; without one the campaign bot plays every
# campaign level headless and prints what happened, level by level.
play: build/release/stormreach
	build/release/stormreach $(if $(or $(DISPLAY),$(WAYLAND_DISPLAY)),,--bot)

test: build/debug/CMakeCache.txt
	$(call BUILD,debug)
	ctest --test-dir build/debug --output-on-failure -j $(JOBS)

test-asan: build/asan/CMakeCache.txt
	$(call BUILD,asan)
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)

bench: build/release/CMakeCache.txt
	$(call BUILD,release)
	@for b in build/release/bench/*/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Each fuzz target runs for FUZZ_SECONDS on its own corpus folder under build/fuzz/corpus.
fuzz: build/fuzz/CMakeCache.txt
	$(call BUILD,fuzz) --target fuzzers
	@for f in build/fuzz/fuzz/*/fuzz_*; do \
	  [ -x "$$f" ] || continue; n=$$(basename $$f); mkdir -p build/fuzz/corpus/$$n; \
	  seeds=fuzz/seeds/$$n; [ -d $$seeds ] || seeds=; \
	  echo "== $$n"; $$f -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus/$$n $$seeds || exit 1; done

check-data: build/release/stormreach
	build/release/stormreach check-data

clean:
	rm -rf build

FORCE:
