# SPDX-License-Identifier: GPL-3.0-or-later
# The two set-up commands of the README: `make run` and `make test`.
# Each installs what is missing on a Debian 12 machine, builds, then runs the program or the tests.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES := build-essential cmake pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev sox libsox-fmt-mp3 \
	libtag1-dev fonts-liberation xvfb xauth x11-utils imagemagick desktop-file-utils appstream \
	dpkg-dev file xdotool python3 python3-xlib dbus-daemon at-spi2-core python3-pyatspi \
	groff-base man-db dbus python3-dbus ffmpeg mpg123 dosfstools lame python3-mutagen \
	qt6-l10n-tools qt6-translations-l10n ccache lld

# The sanitized and fuzz trees need clang's runtimes; lint and format-check their tools.
CHECK_PACKAGES := clang libclang-rt-14-dev clang-tidy clang-format
SANITIZE_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_SECONDS ?= 60
# Every tree compiles through ccache. Paths under the project root are hashed relative to it, so a
# fresh clone in another folder reuses what the developer's own builds put in the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
CMAKE_CACHE_FLAGS := -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DQUILLMOOR_LLD=ON
# The tests that are not about the installed package (the sanitized tree builds no package).
CHECK_LABELS := unit|window|shell
# The tests that run the engine's worker threads: conversions, batch mode and the window's run. Only
# these are built in the ThreadSanitizer tree (each test target builds the program too).
TSAN_TESTS ?= tst_conversionrun tst_conversionsafety tst_exactlength tst_tagcopier tst_batchconversion \
	tst_conversionwindow tst_windowtags tst_windowandbatch
empty :=
space := $(empty) $(empty)

.PHONY: setup setup-checks configure build run test bench package format format-check sanitize-build \
	test-sanitize test-tsan fuzz lint translations-update clean

setup:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing missing packages:" $$missing; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

setup-checks: setup
	@$(MAKE) --no-print-directory setup PACKAGES="$(CHECK_PACKAGES)"

configure: setup
	cmake -S . -B $(BUILD_DIR) -DQUILLMOOR_WERROR=ON $(CMAKE_CACHE_FLAGS)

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

# The benchmarks are built only here: no test depends on them.
bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b || exit 1; done

package: build
	cd $(BUILD_DIR) && cpack -G DEB

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

format-check:
	@$(MAKE) --no-print-directory setup PACKAGES=clang-format
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror

# clang-tidy over the program's sources, with the compile commands of the configured build (the
# sources include nothing generated, so nothing needs building first). One file per run keeps both
# cores busy to the end; a warning flag only GCC knows must not stop clang. A file whose preprocessed
# text, compile command and checks are those of a run that passed is not checked again.
lint: setup-checks configure
	python3 tools/lint.py $(BUILD_DIR) $(JOBS)

# One clang tree with AddressSanitizer and UndefinedBehaviorSanitizer serves the tests and the fuzz
# targets (the libraries are built for libFuzzer's coverage, only the fuzz targets link its main).
# Line tables are all the reports need of the debug information, and less to link.
# Leaks are not checked in the tests: Qt and fontconfig keep allocations for the process's life (the
# fuzz targets check leaks in the parsers). The package is tested by `make test`, not here.
sanitize-build: setup-checks
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUILLMOOR_WERROR=ON \
		-DQUILLMOOR_SANITIZE=address,undefined -DQUILLMOOR_FUZZ=ON \
		-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only $(CMAKE_CACHE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

test-sanitize: sanitize-build
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -L '$(CHECK_LABELS)'

# The threaded tests with GCC's ThreadSanitizer; tools/tsan.supp says what is left out and why.
# QProcess forks from a program with threads, which ThreadSanitizer refuses unless told to carry on
# (die_after_fork=0). Qt is not instrumented, so its own reads and writes are unseen anyway; the few
# it makes through the C library (memmove, the allocator) are left unseen too
# (ignore_noninstrumented_modules=1), while its locks and threads still count.
test-tsan: setup-checks
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUILLMOOR_WERROR=ON -DQUILLMOOR_SANITIZE=thread \
		$(CMAKE_CACHE_FLAGS)
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_DIR) && TSAN_OPTIONS="suppressions=$(CURDIR)/tools/tsan.supp halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 ignore_noninstrumented_modules=1" \
		ctest --output-on-failure -j $(JOBS) -R '^($(subst $(space),|,$(strip $(TSAN_TESTS))))$$'

# Brings translations/*.ts up to date with the texts of the source (lupdate); new texts come in
# unfinished until they are translated.
translations-update: configure
	cmake --build $(BUILD_DIR) --target translations-update

# Each libFuzzer target for FUZZ_SECONDS seconds, as many at a time as there are cores.
fuzz: sanitize-build
	bash fuzz/run-fuzz.sh $(SANITIZE_DIR) $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR)
