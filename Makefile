# The two set-up commands of the README: `make run` and `make test`.
# Each installs what is missing on a Debian 12 machine, builds, then runs the program or the tests.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := build-essential cmake pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev sox libsox-fmt-mp3 \
	libtag1-dev fonts-liberation xvfb xauth x11-utils imagemagick desktop-file-utils appstream \
	dpkg-dev file xdotool python3 python3-xlib dbus-daemon at-spi2-core python3-pyatspi \
	groff-base man-db dbus python3-dbus ffmpeg mpg123 lame python3-mutagen

.PHONY: setup configure build run test bench package format clean

setup:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing missing packages:" $$missing; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: setup
	cmake -S . -B $(BUILD_DIR) -DQUILLMOOR_WERROR=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "No display found: running Quillmoor on a virtual display (Xvfb)"; \
		bash tools/run-headless.sh $(BUILD_DIR)/bin/quillmoor $(BUILD_DIR)/screenshot.png; \
	else \
		$(BUILD_DIR)/bin/quillmoor; \
	fi

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b || exit 1; done

package: build
	cd $(BUILD_DIR) && cpack -G DEB

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
