# Desktop host. The normal build needs nothing from this file: CMake builds the host (and packs
# app/dist into it) after app-build. Its tests run in ctest: label host-core (also under the
# sanitizers) and label host (under Xvfb).

.PHONY: bench-host

# Start to the first painted page, zelvana against a bare WebKitGTK window on a blank page, side
# by side under one virtual display (about a minute); then the embedded interface's size.
# ZELVANA_BEFORE=path adds another zelvana build to the same rounds; ROUNDS=n (default 15).
bench-host: cmake-build
	@cmake --build $(BUILD) --target host_start_bench host_bare_webview
	@xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD)/host/host_start_bench \
	  --zelvana $(BUILD)/host/zelvana --bare $(BUILD)/host/host_bare_webview \
	  $(if $(ZELVANA_BEFORE),--before $(ZELVANA_BEFORE)) $(if $(ROUNDS),--rounds $(ROUNDS))
	@sed -n 's|^// \(.* bytes compressed\.\)$$|embedded interface: \1|p' \
	  $(BUILD)/host/generated/EmbeddedResources.cc

BENCH_TARGETS += bench-host
