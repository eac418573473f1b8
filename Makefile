# 守城 — the two set-up commands are `make play` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := tables templates scene rigs recipes upgrade_text automation_lines

.PHONY: play test check build deps bench configure sanitized gates clean fuzz fuzz-build fuzz-cases web web-serve web-test
.PHONY: web-smoke-test web-loop-test web-app-test web-screen-test web-save-code-test web-daily-test
.PHONY: balance
.PHONY: release-build
WEB_BUILD ?= build-web
WEB_PORT ?= 8040
# Debian's python, which has the browser driver (python3-selenium).
WEB_PYTHON ?= /usr/bin/python3

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Installs what is missing, builds (warnings are errors), and runs every test: the whole suite,
# the gates, every test binary again under AddressSanitizer and UndefinedBehaviorSanitizer, each
# fuzz target over its kept cases, then the web page in a browser; the game is also built once in
# Release.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory gates
	@$(MAKE) --no-print-directory sanitized
	@$(MAKE) --no-print-directory release-build
	@$(MAKE) --no-print-directory fuzz-cases
	@$(MAKE) --no-print-directory web-test

# The quick loop beside the full gate: an incremental build (compiles cached by ccache), the whole
# suite (unit, scenario, window and end-to-end tests), the format and include gates, and clang-tidy
# over the translation units changed since CHECK_BASE only. No sanitizers, fuzz cases nor browser.
CHECK_BASE ?= main
check: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@scripts/gates/format.sh
	@python3 scripts/gates/include_directions.py
	@scripts/gates/tidy.sh $(BUILD) $(JOBS) $(CHECK_BASE)

# The habits kept by tools: formatting, the include directions, clang-tidy's findings.
gates: configure
	@scripts/gates/format.sh
	@python3 scripts/gates/include_directions.py
	@scripts/gates/tidy.sh $(BUILD) $(JOBS)

SANITIZED_TESTS = engine_tests game_tests window_tests tools_tests
# Line tables are all a sanitizer's report needs, and -O1 keeps the stacks honest: the build takes
# about half the time of the game's own -O2 -g.
SANITIZED_FLAGS = -O1 -g1 -DNDEBUG
sanitized: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSC_SANITIZE=ON -DSC_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(SANITIZED_FLAGS)" >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(SANITIZED_TESTS)
	@for t in $(SANITIZED_TESTS); do \
	  echo "sanitized: $$t"; \
	  SC_TEST_ASSETS=$(CURDIR)/assets SDL_AUDIODRIVER=dummy \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan-sdl.supp:print_suppressions=0 \
	    $(ASAN_BUILD)/$$t --gtest_brief=1 || exit 1; \
	done

# The game alone built in Release (-O3), in its own folder: the optimiser's warnings there differ from
# those of the usual build, and warnings are errors.
RELEASE_BUILD ?= build-release
release-build: deps
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DSC_BUILD_TESTS=OFF -DSC_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS) --target shoucheng >$(RELEASE_BUILD)/build.log 2>&1 \
		|| { cat $(RELEASE_BUILD)/build.log; echo "release-build: the Release build fails"; exit 1; }
	@echo "release-build: the game builds in Release"

# The fuzz targets of the text readers (clang's libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer).
fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DSC_FUZZ=ON \
		-DSC_BUILD_TESTS=OFF -DSC_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets >$(FUZZ_BUILD)/build.log 2>&1 \
		|| { cat $(FUZZ_BUILD)/build.log; exit 1; }

# Runs each fuzz target once over its kept cases (tests/fuzz/corpus/<target>) and the shipped files.
fuzz-cases: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
		$(FUZZ_BUILD)/tests/fuzz/fuzz_$$t -runs=0 $$(tests/fuzz/seeds $$t) >$(FUZZ_BUILD)/fuzz_$$t.log 2>&1 \
			|| { tail -40 $(FUZZ_BUILD)/fuzz_$$t.log; echo "fuzz_$$t: a kept case fails"; exit 1; }; \
		echo "fuzz_$$t: $$(grep -o 'files: [0-9]*' $(FUZZ_BUILD)/fuzz_$$t.log | sed 's/files: //') cases clean"; \
	done

# Fuzzes each target for FUZZ_SECONDS; new cases go to $(FUZZ_BUILD)/corpus, a crash to $(FUZZ_BUILD)/crashes.
fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD)/crashes
	@for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
		echo "fuzz_$$t: fuzzing for $(FUZZ_SECONDS) s"; \
		$(FUZZ_BUILD)/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
			-artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- -print_final_stats=1 \
			$(FUZZ_BUILD)/corpus/$$t $$(tests/fuzz/seeds $$t) >$(FUZZ_BUILD)/fuzz_$$t.log 2>&1 \
			|| { tail -60 $(FUZZ_BUILD)/fuzz_$$t.log; echo "fuzz_$$t: found a fault"; exit 1; }; \
		echo "fuzz_$$t: $$(grep -E '^stat::number_of_executed_units' $(FUZZ_BUILD)/fuzz_$$t.log | awk '{print $$2}') inputs clean"; \
	done

# The difficulty curve: the balance simulator's players over every level, written to docs/balance.md
# and its chart docs/balance.svg.
BALANCE_SEEDS ?= 30
balance: build
	@python3 tools/balance/balance.py --game $(BUILD)/shoucheng --seeds $(BALANCE_SEEDS) --jobs $(JOBS) \
		--markdown docs/balance.md --chart docs/balance.svg

# Installs what is missing, builds, and starts the game (offscreen when there is no display).
play: build
	@$(BUILD)/shoucheng

# Every benchmark; the live wave drawn by the game alone (its own peak resident memory) and in an
# OpenGL window in Xvfb (Mesa draws it on the processor), each in a process of its own; the start-up
# figures; then the page in headless Chromium at ratios 1, 2 and 3, with its pictures compared.
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@$(BUILD)/benchmarks --benchmark_filter='-BM_WindowLiveWave'
	@cmake --build $(BUILD) -j $(JOBS) --target shoucheng
	@$(BUILD)/benchmarks --benchmark_filter='BM_LiveWaveDraw/100/0/'
	@xvfb-run -a -s '-screen 0 1024x1400x24' env SDL_RENDER_DRIVER=opengl \
	  $(BUILD)/benchmarks --benchmark_filter='BM_WindowLiveWave'
	@python3 tools/startbench/startbench.py --build $(BUILD)
	@$(MAKE) --no-print-directory web
	@$(WEB_PYTHON) tools/pagebench/pagebench.py --site $(WEB_BUILD)/site --shots $(BUILD)/pagebench

# The web version: one folder ($(WEB_BUILD)/site) for any static web server. The libraries it links are
# built once from Debian's sources and cached outside the repository (scripts/build-web-deps).
# Emscripten's tools need Debian's node modules, whichever node runs them.
web web-test: export NODE_PATH = /usr/share/nodejs
web: configure
	@for t in audio_assets font_assets; do \
	  if cmake --build $(BUILD) --target help | grep $$t >/dev/null; then \
	    cmake --build $(BUILD) -j $(JOBS) --target $$t || exit 1; fi; done
	@prefix=$$(scripts/build-web-deps | tail -n 1) && \
	  emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DSC_WEB_PREFIX="$$prefix" \
	    -DSC_WEB_BUILT_ASSETS=$(CURDIR)/$(BUILD)/assets >$(BUILD)/web-configure.log 2>&1 || \
	  { cat $(BUILD)/web-configure.log; echo "web: configuring the web build failed"; exit 1; }
	@cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "web: the page is in $(WEB_BUILD)/site"

# Serves the page on this machine only, printing its address.
web-serve: web
	@python3 web/serve.py --port $(WEB_PORT) $(WEB_BUILD)/site

# Opens the page in headless Chromium with a phone's screen: the main panel shows, progress is kept;
# then the whole loop is played through the page by touch; then the page as an app (installable,
# offline, updated, compressed through web/serve.py and nginx, its loading figures).
web-test: web
	@$(MAKE) --no-print-directory web-smoke-test web-loop-test web-app-test web-screen-test web-save-code-test web-daily-test

# Each browser test alone, on the page as last built.
web-smoke-test:
	@cmake --build $(BUILD) -j $(JOBS) --target shoucheng
	@$(WEB_PYTHON) tests/web/page_smoke_test.py --site $(WEB_BUILD)/site --game $(BUILD)/shoucheng \
	  --shots $(WEB_BUILD)/shots

web-loop-test:
	@$(WEB_PYTHON) tests/web/page_loop_test.py --site $(WEB_BUILD)/site --shots $(WEB_BUILD)/shots

# A daily run recorded in the page verifies with the desktop build, and the other way round.
web-daily-test:
	@cmake --build $(BUILD) -j $(JOBS) --target shoucheng
	@$(WEB_PYTHON) tests/web/page_daily_test.py --site $(WEB_BUILD)/site --game $(BUILD)/shoucheng \
	  --shots $(WEB_BUILD)/shots

web-app-test:
	@$(WEB_PYTHON) tests/web/page_app_test.py --site $(WEB_BUILD)/site --shots $(WEB_BUILD)/shots

web-screen-test:
	@$(WEB_PYTHON) tests/web/page_screen_test.py --site $(WEB_BUILD)/site --shots $(WEB_BUILD)/shots

web-save-code-test:
	@cmake --build $(BUILD) -j $(JOBS) --target shoucheng
	@$(WEB_PYTHON) tests/web/page_save_code_test.py --site $(WEB_BUILD)/site --game $(BUILD)/shoucheng

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(RELEASE_BUILD)
