# Desktop host. The normal build needs nothing from this file: CMake builds the host (and packs
# app/dist into it) after app-build. Its tests run in ctest: label host-core (also under the
# sanitizers) and label host (under Xvfb).

.PHONY: bench-host

# Start-up time to the first painted page, and the size of the embedded interface.
bench-host: cmake-build
	@host/tests/smoke.sh $(BUILD)/host/zelvana 0
	@sed -n 's|^// \(.* bytes compressed\.\)$$|embedded interface: \1|p' \
	  $(BUILD)/host/generated/EmbeddedResources.cc

BENCH_TARGETS += bench-host
