# Interface: TypeScript + React built by Vite into app/dist.
# WASM_TARGETS (from engine/engine.mk) must be built first: the interface bundles the engine.

.PHONY: app-build test-app lint-app lint-app-types lint-app-style format-app

app-build: deps $(WASM_TARGETS)
	@cd app && npm run --silent build -- --logLevel warn

# The browser tests also run the built interface behind the real backend server.
test-app: cmake-build
	@cd app && npx vitest run
	@cd app && ZELVANA_SERVER=$(abspath $(BUILD))/server/zelvana-server \
	  node --test --test-reporter=spec tests/browser/

lint-app: lint-app-types lint-app-style

lint-app-types: deps
	@cd app && npx tsc -p .

# The generated table types still match the schema, ESLint (with the
# import-direction rule) and Prettier. make test needs no separate type check:
# app-build's `npm run build` runs tsc first.
lint-app-style: deps
	@cd app && node scripts/gen-db-types.mjs --check && npx eslint . && npx prettier --check . --log-level warn

format-app: deps
	@cd app && npx prettier --write . --log-level warn

PREBUILD_TARGETS += app-build
TEST_TARGETS += test-app
LINT_TARGETS += lint-app
TEST_LINT_TARGETS += lint-app-style
FORMAT_TARGETS += format-app
