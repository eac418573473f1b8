# 守城 — the two set-up commands are `make play` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test build deps bench configure sanitized clean web web-serve web-test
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

# Installs what is missing, builds, and runs every test: the whole suite, then the game's tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then the web page in a browser.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory sanitized
	@$(MAKE) --no-print-directory web-test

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

# Opens the page in headless Chromium with a phone's screen: the main panel shows, progress is kept.
web-test: web
	@cmake --build $(BUILD) -j $(JOBS) --target shoucheng
	@$(WEB_PYTHON) tests/web/page_smoke_test.py --site $(WEB_BUILD)/site --game $(BUILD)/shoucheng \
	  --shots $(WEB_BUILD)/shots

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
