# Debian packages (packaging/): zelvana, zelvana-server and zelvana-data from
# the normal build, into $(BUILD)/packages. CPack only copies what the build
# made; ctest's packaging_debs checks the result in every make test.

.PHONY: package

package: cmake-build
	@cd $(BUILD) && cpack -G DEB --config CPackConfig.cmake
	@ls -1 $(BUILD)/packages/*.deb
