# The two commands a newcomer types. Each installs what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# CTest runs one test more than JOBS: many tests wait for part of their time
# (auto-saves, window managers, playback in real time), and the extra one
# keeps the processors busy meanwhile.
TEST_JOBS ?= $(shell echo $$(($(JOBS) + 1)))
CMAKE_ARGS ?=

.PHONY: all deps configure build test run clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --parallel $(TEST_JOBS)

# The editor needs a display; say how to get one before installing anything.
run:
	@if [ -z "$$DISPLAY" ]; then echo "make run: no display (DISPLAY is not set); run it on a desktop or as: xvfb-run -a make run" >&2; exit 1; fi
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target reelwright_beta
	$(BUILD_DIR)/app/shell/reelwright_beta

clean:
	rm -rf $(BUILD_DIR)
