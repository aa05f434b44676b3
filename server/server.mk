# Backend server (server/): contract tests on SQLite and PostgreSQL, a bounded
# fuzz run of the query parser and the JSON depth bound (on demand; ctest
# replays its corpus), and the benchmark (on demand).

.PHONY: test-server-contract fuzz-server bench-server bench-server-load bench-server-memory

SERVER_FUZZ_BIN = $(BUILD)/server/zelvana_query_fuzz

# Starts real servers (and a throwaway PostgreSQL 15 cluster), runs the
# supabase-js contract suite on both databases, cleans up; fails loudly.
test-server-contract: cmake-build
	@server/testing/run-contract.sh $(BUILD)

# libFuzzer needs clang; built here, outside CMake, so the main build keeps
# its compiler. The run is bounded in time. Not part of make test: exploring
# costs a third compile of the parser and 30 s; the corpus it grows is
# replayed by ctest (server_fuzz_corpus) instead.
$(SERVER_FUZZ_BIN): server/fuzz/query_fuzz.cc server/core/query.cc server/core/query.h server/core/errors.h \
  server/core/json_text.cc server/core/json_text.h
	@mkdir -p $(dir $@)
	@clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
	  -I server server/fuzz/query_fuzz.cc server/core/query.cc server/core/json_text.cc -o $@

fuzz-server: $(SERVER_FUZZ_BIN)
	@mkdir -p $(BUILD)/server/fuzz-corpus
	@cp -n server/fuzz/corpus/* $(BUILD)/server/fuzz-corpus/ 2>/dev/null || true
	@$(SERVER_FUZZ_BIN) -max_total_time=30 -max_len=4096 -timeout=5 -print_final_stats=0 \
	  $(BUILD)/server/fuzz-corpus >$(BUILD)/server/fuzz.log 2>&1 \
	  || { tail -40 $(BUILD)/server/fuzz.log; exit 1; }
	@echo "server fuzz: query parser survived a 30 s run"

bench-server: cmake-build
	@cmake --build $(BUILD) --target zelvana_server_bench
	@$(BUILD)/server/zelvana_server_bench --benchmark_min_time=1

TEST_TARGETS += test-server-contract
# Latency under 100 keep-alive clients and beside stalled connections (about
# a minute; loopback only). SERVER_BIN=path compares another build's server.
bench-server-load: cmake-build
	@cmake --build $(BUILD) --target zelvana_server_load
	@$(BUILD)/server/zelvana_server_load $(if $(SERVER_BIN),--server-bin $(SERVER_BIN))

# Resident memory idle after start and after bursts of 1,000-row reads
# (about half a minute; loopback only). SERVER_BIN=path measures another build.
bench-server-memory: cmake-build
	@python3 server/bench/memory_bench.py $(BUILD) $(if $(SERVER_BIN),--server-bin $(SERVER_BIN))

BENCH_TARGETS += bench-server bench-server-load bench-server-memory
