# 守城 — the two set-up commands are `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test build deps bench configure clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Installs what is missing, builds, and runs every test.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs what is missing, builds, and starts the game (offscreen when there is no display).
play: build
	@$(BUILD)/shoucheng

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@$(BUILD)/benchmarks

clean:
	@rm -rf $(BUILD)
