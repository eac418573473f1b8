# 守城 — the two set-up commands are `make play` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test build deps bench configure sanitized clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Installs what is missing, builds, and runs every test: the whole suite, then the game's tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory sanitized

sanitized: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSC_SANITIZE=ON -DSC_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target game_tests engine_tests
	@SC_TEST_ASSETS=$(CURDIR)/assets $(ASAN_BUILD)/engine_tests --gtest_brief=1
	@SC_TEST_ASSETS=$(CURDIR)/assets $(ASAN_BUILD)/game_tests --gtest_brief=1

# Installs what is missing, builds, and starts the game (offscreen when there is no display).
play: build
	@$(BUILD)/shoucheng

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@$(BUILD)/benchmarks
	@cmake --build $(BUILD) -j $(JOBS) --target shoucheng
	@python3 tools/startbench/startbench.py --build $(BUILD)

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD)
