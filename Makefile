# 守城 — the two set-up commands are `make play` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test build deps bench configure sanitized gates clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Installs what is missing, builds (warnings are errors), and runs every test: the whole suite,
# the gates, then every test binary again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory gates
	@$(MAKE) --no-print-directory sanitized

# The habits kept by tools: formatting, the include directions, clang-tidy's findings.
gates: configure
	@scripts/gates/format.sh
	@python3 scripts/gates/include_directions.py
	@scripts/gates/tidy.sh $(BUILD) $(JOBS)

SANITIZED_TESTS = engine_tests game_tests window_tests tools_tests
sanitized: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSC_SANITIZE=ON -DSC_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(SANITIZED_TESTS)
	@for t in $(SANITIZED_TESTS); do \
	  echo "sanitized: $$t"; \
	  SC_TEST_ASSETS=$(CURDIR)/assets SDL_AUDIODRIVER=dummy \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan-sdl.supp:print_suppressions=0 \
	    $(ASAN_BUILD)/$$t --gtest_brief=1 || exit 1; \
	done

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
