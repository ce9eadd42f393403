# Wraps CMake: `make run` builds and starts the game, `make test` builds and
# runs every test in the default and the asan builds, `make check` is CI.
TEST_PRESETS ?= default asan
TEST_JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
# Debian 12's clang-format; another version lays some lines out otherwise.
CLANG_FORMAT ?= clang-format-14

.PHONY: all deps build run test check format format-check bench fuzz matchmaker clean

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

# CI: the layout of the C++ files, the tests of the three builds, then every
# fuzz target for 30 s.
check: TEST_PRESETS = default asan tsan
check: FUZZ_SECONDS = 30
check: format-check test fuzz

# Lays out every tracked C++ file by .clang-format; format-check names the
# files it would change and fails.
format: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 $(CLANG_FORMAT) -i
format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 $(CLANG_FORMAT) --dry-run -Werror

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
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers

clean:
	rm -rf build
