# Interface: TypeScript + React built by Vite into app/dist.
# WASM_TARGETS (from engine/engine.mk) must be built first: the interface bundles the engine.

.PHONY: app-build test-app lint-app format-app

app-build: deps $(WASM_TARGETS)
	@cd app && npm run --silent build -- --logLevel warn

# The browser tests also run the built interface behind the real backend server.
test-app: cmake-build
	@cd app && npx vitest run
	@cd app && ZELVANA_SERVER=$(abspath $(BUILD))/server/zelvana-server \
	  node --test --test-reporter=spec tests/browser/

lint-app: deps
	@cd app && node scripts/gen-db-types.mjs --check && npx tsc -p . && npx eslint . && npx prettier --check . --log-level warn

format-app: deps
	@cd app && npx prettier --write . --log-level warn

PREBUILD_TARGETS += app-build
TEST_TARGETS += test-app
LINT_TARGETS += lint-app
FORMAT_TARGETS += format-app
