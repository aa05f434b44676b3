# Zelvana — one entry point for building, running and testing every part.
#   make run    build everything and start the application
#   make test   build everything, run every test and every linter
# Each part adds its own targets in <part>/<part>.mk; this file only wires them.

SHELL := /bin/bash
.DEFAULT_GOAL := run
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)

# Part makefiles append to these lists. TEST_LINT_TARGETS are the linters
# make test runs too (LINT_TARGETS may hold checks a test build already does).
PREBUILD_TARGETS :=
TEST_TARGETS :=
LINT_TARGETS :=
TEST_LINT_TARGETS :=
FORMAT_TARGETS :=
BENCH_TARGETS :=

# The sanitizer tree builds only the programs its tests run: no benchmarks and
# no host program; the server program is here because a test runs it with
# mistyped settings. A test program missing here fails ctest loudly rather than
# being skipped.
ASAN_TEST_PROGRAMS := zelvana_engine_tests zelvana_server_tests zelvana_query_fuzz_replay \
  zelvana-server host_core_test

.PHONY: deps build cmake-build asan-build run test test-all test-cpp test-asan lint lint-cpp \
  format bench clean

deps:
	@scripts/deps.sh

-include engine/engine.mk
-include app/app.mk
-include server/server.mk
-include host/host.mk
-include data/data.mk
-include packaging/packaging.mk

# After the interface build: configuring looks for app/dist (the host embeds
# it), and under make -j the configure that lint-cpp asks for could else race it.
$(BUILD)/build.ninja: CMakeLists.txt Makefile | deps $(PREBUILD_TARGETS)
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

$(ASAN_BUILD)/build.ninja: CMakeLists.txt Makefile | deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DZELVANA_SANITIZE=ON -DZELVANA_HOST_GUI=OFF >/dev/null

cmake-build: deps $(PREBUILD_TARGETS) $(BUILD)/build.ninja
	@cmake --build $(BUILD)

asan-build: deps $(ASAN_BUILD)/build.ninja
	@cmake --build $(ASAN_BUILD) --target $(ASAN_TEST_PROGRAMS)

build: cmake-build

run: build
	@scripts/run.sh $(BUILD)

test-cpp: cmake-build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: asan-build
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE '^host$$'

# Every suite and linter, JOBS at a time: the two C++ trees build side by side
# and clang-tidy overlaps the suites that mostly wait (servers, browsers,
# PostgreSQL). Each step's output is printed whole when it ends.
test:
	@$(MAKE) --no-print-directory -j$(JOBS) --output-sync=target test-all
	@echo "make test: all suites and linters passed"

test-all: lint-cpp test-cpp test-asan $(TEST_TARGETS) $(TEST_LINT_TARGETS)

lint: $(LINT_TARGETS) lint-cpp

# clang-format over the C++ sources, clang-tidy over those the build compiles
# (CPP_FILES='a.cc b.h' checks only those).
lint-cpp: deps $(BUILD)/build.ninja
	@scripts/lint-cpp.sh $(BUILD) $(JOBS) $(CPP_FILES)

format: $(FORMAT_TARGETS)
	@scripts/format-cpp.sh

bench: $(BENCH_TARGETS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
