# Wraps CMake: `make run` builds and starts the game, `make test` builds and
# runs every test in the default and the asan builds.
TEST_PRESETS ?= default asan
TEST_JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300

.PHONY: all deps build run test bench fuzz matchmaker clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default

run: build
	build/default/bin/zentrivo

test: deps
	@set -e; for p in $(TEST_PRESETS); do \
	  echo "== $$p =="; \
	  cmake --preset $$p >/dev/null; \
	  cmake --build --preset $$p; \
	  ctest --preset $$p -j $(TEST_JOBS); \
	done

# The match-making service for Internet play, on port 8080 (MATCHMAKER_PORT).
MATCHMAKER_PORT ?= 8080
matchmaker: deps
	cmake --preset default >/dev/null
	cmake --build --preset default --target matchmaker
	build/default/bin/matchmaker 0.0.0.0 $(MATCHMAKER_PORT)

bench: build
	@for b in build/default/bench/*; do [ -f "$$b" ] && [ -x "$$b" ] && "$$b"; done; true

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	@for f in build/fuzz/fuzz/*; do \
	  [ -f "$$f" ] && [ -x "$$f" ] || continue; \
	  n=$$(basename $$f); c=build/fuzz/corpus/$$n; mkdir -p $$c; \
	  [ -x build/fuzz/fuzz/seed/$$n ] && build/fuzz/fuzz/seed/$$n $$c; \
	  echo "== $$n =="; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) $$c || exit 1; \
	done

clean:
	rm -rf build
