# Zelvana — one entry point for building, running and testing every part.
#   make run    build everything and start the application
#   make test   build everything and run every test
# Each part adds its own targets in <part>/<part>.mk; this file only wires them.

SHELL := /bin/bash
.DEFAULT_GOAL := run
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)

# Part makefiles append to these lists.
PREBUILD_TARGETS :=
TEST_TARGETS :=
LINT_TARGETS :=
FORMAT_TARGETS :=
BENCH_TARGETS :=

.PHONY: deps build cmake-build asan-build run test test-cpp test-asan lint format bench clean

deps:
	@scripts/deps.sh

-include engine/engine.mk
-include app/app.mk
-include server/server.mk
-include host/host.mk
-include data/data.mk

$(BUILD)/build.ninja: CMakeLists.txt Makefile
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

$(ASAN_BUILD)/build.ninja: CMakeLists.txt Makefile
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DZELVANA_SANITIZE=ON -DZELVANA_HOST_GUI=OFF >/dev/null

cmake-build: deps $(PREBUILD_TARGETS) $(BUILD)/build.ninja
	@cmake --build $(BUILD)

asan-build: deps $(ASAN_BUILD)/build.ninja
	@cmake --build $(ASAN_BUILD)

build: cmake-build

run: build
	@scripts/run.sh $(BUILD)

test-cpp: cmake-build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: asan-build
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE '^host$$'

test: test-cpp test-asan $(TEST_TARGETS)
	@echo "make test: all suites passed"

lint: deps $(BUILD)/build.ninja $(LINT_TARGETS)
	@scripts/lint-cpp.sh $(BUILD)

format: $(FORMAT_TARGETS)
	@scripts/format-cpp.sh

bench: $(BENCH_TARGETS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
