# The engine's WebAssembly build and its Node tests and benchmark.
#   make engine-wasm        app/src/calc/generated/engine.mjs + engine.wasm
#   make test-engine-wasm   the golden table through the WebAssembly module
#   make bench-engine       Google Benchmark (native) and a Node round trip
# The native library, tests and benchmark are built by CMake (engine/CMakeLists.txt).

ENGINE_WASM_OUT := app/src/calc/generated
ENGINE_WASM_OBJ := build-wasm/engine
ENGINE_WASM_SOURCES := $(addprefix engine/,$(shell grep -E '^[^#].*\.cc$$' engine/sources.txt)) \
  engine/wasm/exports.cc
ENGINE_WASM_OBJECTS := $(patsubst engine/%.cc,$(ENGINE_WASM_OBJ)/%.o,$(ENGINE_WASM_SOURCES))

# Debian's emscripten runs its JavaScript optimiser with Node and needs the
# acorn module that node-acorn installs outside Node's default path. Evaluated
# when a recipe runs, i.e. after `deps` has installed the package.
ENGINE_NODE_PATH = $(patsubst %/acorn/package.json,%,$(shell dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$$'))
ENGINE_EMXX = NODE_PATH="$(ENGINE_NODE_PATH)$${NODE_PATH:+:$$NODE_PATH}" em++

# Same rules as the native build: no contraction, no fast-math, so both builds
# give the same bits. Native WebAssembly exceptions (not the JavaScript
# emulation) keep the throwing engine fast.
ENGINE_WASM_CXXFLAGS := -std=c++20 -O2 -ffp-contract=off -fno-fast-math -fwasm-exceptions \
  -Wall -Wextra -Iengine/include -Iengine/src -I$(ENGINE_WASM_OBJ)/include
ENGINE_WASM_LDFLAGS := -O2 -fwasm-exceptions -sMODULARIZE=1 -sEXPORT_ES6=1 \
  -sEXPORT_NAME=createZelvanaEngine -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 \
  -sEXPORTED_FUNCTIONS=_zelvana_call,_malloc,_free,_zelvana_recipe_buffer,_zelvana_compose_recipe,_zelvana_composition_numbers,_zelvana_composition_present,_zelvana_composition_slot,_zelvana_search,_zelvana_search_entries,_zelvana_search_scores,_zelvana_search_flags,_zelvana_search_error,_zelvana_load_adequacy,_zelvana_evaluate_composed,_zelvana_adequacy_answer,_zelvana_adequacy_text \
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,HEAPU8,HEAP32,HEAPF64

.PHONY: engine-wasm test-engine-wasm bench-engine

engine-wasm: $(ENGINE_WASM_OUT)/engine.mjs $(ENGINE_WASM_OUT)/engine.d.mts

# nlohmann-json is header-only; give em++ that folder alone, never the host's
# /usr/include.
$(ENGINE_WASM_OBJ)/include/nlohmann:
	@mkdir -p $(@D) && ln -sfn /usr/include/nlohmann $@

$(ENGINE_WASM_OBJ)/%.o: engine/%.cc | deps $(ENGINE_WASM_OBJ)/include/nlohmann
	@mkdir -p $(@D)
	@echo "em++ $<"
	@$(ENGINE_EMXX) $(ENGINE_WASM_CXXFLAGS) -MMD -MP -c $< -o $@

$(ENGINE_WASM_OUT)/engine.mjs: $(ENGINE_WASM_OBJECTS)
	@mkdir -p $(@D)
	@$(ENGINE_EMXX) $(ENGINE_WASM_LDFLAGS) $^ -o $@
	@echo "engine-wasm: $@ ($$(stat -c %s $(ENGINE_WASM_OUT)/engine.wasm) bytes of WebAssembly)"

$(ENGINE_WASM_OUT)/engine.d.mts: engine/wasm/engine.d.mts
	@mkdir -p $(@D) && cp $< $@

-include $(ENGINE_WASM_OBJECTS:.o=.d)

test-engine-wasm: engine-wasm
	@node --test --test-reporter=spec engine/wasm/golden.test.mjs engine/testdata/golden_clinical.test.mjs

bench-engine: cmake-build engine-wasm
	@cmake --build $(BUILD) --target zelvana_engine_bench
	@$(BUILD)/engine/zelvana_engine_bench
	@node engine/wasm/bench.mjs
	@node engine/bench/diet_bench.mjs
	@node engine/bench/live_bench.mjs
	@node engine/bench/adequacy_bench.mjs

# The facade in app/src/calc imports the generated module, so type-checking
# and linting the interface (imports must resolve) need it too.
lint-app-types lint-app-style: engine-wasm

WASM_TARGETS += engine-wasm
TEST_TARGETS += test-engine-wasm
BENCH_TARGETS += bench-engine
