# `make run` builds what is missing and starts the lesson; `make test` runs every test.
SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c
.DEFAULT_GOAL := run

ROOT := $(abspath .)
BUILD := $(ROOT)/build
DIST := $(ROOT)/dist
LAUNCHER_BUILD := $(BUILD)/launcher
LAUNCHER := $(LAUNCHER_BUILD)/mossbeam

RUN_PACKAGES := g++ cmake make libboost-dev nodejs npm xdg-utils
# Layout tests measure real Chinese text and emoji, as students' systems render them, in
# every engine a student's default browser may have (an old Chromium comes from npm).
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev chromium fonts-noto-cjk fonts-noto-color-emoji iproute2 util-linux clang-format clang-tidy \
  firefox-esr webkit2gtk-driver xvfb

WEB_SOURCES := $(shell find web -type f 2>/dev/null) tools/survey.ts tools/check-dist.mjs tools/css-declarations.mjs tools/lesson-files.mjs tools/browser-floor.mjs lesson-files.json package.json vite.config.ts tsconfig.json
SURVEY_STAMP := $(BUILD)/survey-url

.PHONY: run test test-web-side test-native-side system-packages test-packages web launcher test-web test-launcher test-e2e lint lint-web lint-native format screens clean FORCE

run: system-packages $(LAUNCHER)
	@echo "Starting the lesson; open the address your browser shows. Stop it by closing this window or visiting /shutdown."
	$(LAUNCHER)

# Each check runs once: the launcher's own tests (unit and end-to-end) against
# the sanitizer build, everything that drives a browser, Wine or the release
# against the release build. The launcher's tests come first and alone: they
# time how soon it answers and ends, which a busy machine would blur. Then the
# checks of the web app and the browsers run beside the rest of the native
# program's (tools/test-lanes.sh), one half on each core, since each half
# spends much of its time waiting on a browser, Wine or a deadline. The first
# failure stops both, and says which check failed and where its log is.
test: test-packages node_modules/.package-lock.json $(LAUNCHER)
	$(MAKE) --no-print-directory test-launcher
	tools/test-lanes.sh $(LAUNCHER)

# The two halves that `make test` runs side by side, each runnable alone.
test-web-side: lint-web test-web test-e2e
test-native-side: lint-native test-windows test-release

system-packages:
	@if ! command -v node >/dev/null; then tools/ensure-packages.sh $(RUN_PACKAGES); else tools/ensure-packages.sh $(filter-out nodejs npm,$(RUN_PACKAGES)); fi

# Everything `make test` installs, at once: the two halves of the run must
# not both call apt-get.
ALL_TEST_PACKAGES = $(TEST_PACKAGES) $(LINT_PACKAGES) $(WINDOWS_PACKAGES) $(WINE_PACKAGES) $(RELEASE_TEST_PACKAGES)

test-packages:
	@if ! command -v node >/dev/null; then tools/ensure-packages.sh $(sort $(ALL_TEST_PACKAGES)); else tools/ensure-packages.sh $(filter-out nodejs npm,$(sort $(ALL_TEST_PACKAGES))); fi

node_modules/.package-lock.json: package-lock.json
	npm ci --no-audit --no-fund
	@touch $@

# The survey address is part of the build: rebuild the web app when it changes.
$(SURVEY_STAMP): FORCE
	@mkdir -p $(BUILD)
	@printf '%s' "$${MOSSBEAM_SURVEY_URL:-}" | cmp -s - $@ 2>/dev/null || printf '%s' "$${MOSSBEAM_SURVEY_URL:-}" > $@

$(DIST)/index.html: node_modules/.package-lock.json $(WEB_SOURCES) $(SURVEY_STAMP)
	npm run build

web: $(DIST)/index.html

# The unit tests are built and run in the sanitizer build (test-launcher).
LAUNCHER_CONFIGURE := cmake -S launcher -B $(LAUNCHER_BUILD) -DCMAKE_BUILD_TYPE=Release -DMOSSBEAM_TESTS=OFF \
  -DMOSSBEAM_DIST_DIR=$(DIST) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

$(LAUNCHER): $(DIST)/index.html FORCE
	$(LAUNCHER_CONFIGURE)
	cmake --build $(LAUNCHER_BUILD) -j2 --target mossbeam

launcher: $(LAUNCHER)

# The one type-check of make test; ESLint's type-aware rules come on top.
test-web: node_modules/.package-lock.json
	npx tsc --noEmit -p tsconfig.json
	npx vitest run

# ---- Linters and formatters: any finding fails. `make format` mends what the formatters can.
LINT_PACKAGES := clang-format clang-tidy
PRETTIER_FILES := 'web/**/*.{ts,tsx,css,html}' 'e2e/**/*.ts' 'tools/**/*.{ts,mjs}' '*.{ts,js}'
CXX_FILES = $(shell git ls-files 'launcher/*.cpp' 'launcher/*.hpp' 'launcher/*.c' 2>/dev/null || find launcher -name '*.[ch]pp' -o -name '*.c')
# The program's own code; tests and fuzz targets are checked by the compiler and sanitizers.
# The server, which takes the rest together to analyse, goes first and alone
# on one core while the other works through the rest.
TIDY_FILES = launcher/src/server.cpp $(filter-out launcher/src/server.cpp,$(filter launcher/src/%.cpp launcher/main.cpp,$(CXX_FILES)))

lint: lint-web lint-native

lint-web: node_modules/.package-lock.json $(DIST)/index.html
	npx eslint --max-warnings 0 .
	node tools/check-browser-floor.mjs
	npx prettier --check $(PRETTIER_FILES)

lint-native: $(DIST)/index.html
	@tools/ensure-packages.sh $(LINT_PACKAGES)
	clang-format --dry-run -Werror $(CXX_FILES)
	$(LAUNCHER_CONFIGURE)
	printf '%s\n' $(TIDY_FILES) | xargs -P2 -n1 clang-tidy -p $(LAUNCHER_BUILD) --quiet

format: node_modules/.package-lock.json
	@tools/ensure-packages.sh clang-format
	npx prettier --write --log-level warn $(PRETTIER_FILES)
	clang-format -i $(CXX_FILES)

# The launcher's own end-to-end files run in test-launcher, under the sanitizers.
LAUNCHER_E2E := e2e/launcher*.test.ts

test-e2e: $(LAUNCHER)
	npx vitest run --config vitest.e2e.config.ts --exclude '$(LAUNCHER_E2E)'

# A picture of every page, level and state at a laptop's and a phone's size, in build/screens/.
screens: test-packages $(LAUNCHER)
	rm -rf $(BUILD)/screens
	MOSSBEAM_SCREENS_DIR=$(BUILD)/screens npx vitest run --config tools/screens.config.ts

# ---- Release and checks: the Windows program, sanitizers, fuzzing, benchmark, the release folder.
WINDOWS_BUILD := $(BUILD)/windows
WINDOWS_EXE := $(WINDOWS_BUILD)/mossbeam.exe
ASAN_BUILD := $(BUILD)/launcher-asan
FUZZ_BUILD := $(BUILD)/launcher-fuzz
FUZZ_SECONDS ?= 60
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libboost-dev cmake make
WINE_PACKAGES := wine wine64 curl
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev cmake make libboost-dev
BENCH_PACKAGES := nginx-light wrk time curl chromium

.PHONY: windows test-windows fuzz bench

# The cross compiler sees Boost's headers through a folder holding only
# them: the host's /usr/include would shadow mingw's own C headers.
windows: $(DIST)/index.html
	@tools/ensure-packages.sh $(WINDOWS_PACKAGES)
	@mkdir -p $(WINDOWS_BUILD)/boost-include
	@ln -sfn /usr/include/boost $(WINDOWS_BUILD)/boost-include/boost
	cmake -S launcher -B $(WINDOWS_BUILD)/cmake -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/launcher/cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DMOSSBEAM_TESTS=OFF -DMOSSBEAM_DIST_DIR=$(DIST) \
	  -DBoost_INCLUDE_DIR=$(WINDOWS_BUILD)/boost-include >/dev/null
	cmake --build $(WINDOWS_BUILD)/cmake -j2 --target mossbeam
	cp $(WINDOWS_BUILD)/cmake/mossbeam.exe $(WINDOWS_EXE)
	tools/check-windows-imports.sh $(WINDOWS_EXE)

test-windows: windows
	@tools/ensure-packages.sh $(WINE_PACKAGES)
	tools/windows-test.sh $(WINDOWS_EXE) $(DIST)

# The launcher's unit tests and its integration, hostile input, load, child
# and accept tests, all against a build with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run. That build keeps its
# assertions and is optimised and described for debuggers only as far as the
# sanitizers' reports need (-O1, line tables): it compiles in half the time. The browser, Wine
# and release tests use the release build, and so does the one launcher test that runs the
# program out of descriptors, where the sanitizers' own checks cannot work.
test-launcher: $(DIST)/index.html node_modules/.package-lock.json $(LAUNCHER)
	cmake -S launcher -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG='-O1 -g1' -DMOSSBEAM_SANITIZE=ON \
	  -DMOSSBEAM_DIST_DIR=$(DIST) >/dev/null
	cmake --build $(ASAN_BUILD) -j2
	ctest --test-dir $(ASAN_BUILD) --output-on-failure --no-tests=error
	MOSSBEAM_BIN=$(ASAN_BUILD)/mossbeam MOSSBEAM_RELEASE_BIN=$(LAUNCHER) npx vitest run --config vitest.e2e.config.ts $(wildcard $(LAUNCHER_E2E))

fuzz: $(DIST)/index.html
	@tools/ensure-packages.sh $(FUZZ_PACKAGES)
	cmake -S launcher -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMOSSBEAM_FUZZ=ON -DMOSSBEAM_TESTS=OFF -DMOSSBEAM_DIST_DIR=$(DIST) >/dev/null
	cmake --build $(FUZZ_BUILD) -j2 --target fuzz_paths fuzz_ranges fuzz_session
	tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: $(LAUNCHER)
	@tools/ensure-packages.sh $(BENCH_PACKAGES)
	tools/bench.sh $(LAUNCHER) $(DIST)

# What a teacher hands out, in release/: the Windows program (icon, version
# information), the Linux program linked statically, the lesson as a web
# folder in a zip, and SHA256SUMS. The survey address is MOSSBEAM_SURVEY_URL,
# as for `make run`. The Linux program reuses the launcher's build folder.
RELEASE := $(ROOT)/release
STATIC_LAUNCHER := $(LAUNCHER_BUILD)/mossbeam-static
RELEASE_PACKAGES := zip file
RELEASE_TEST_PACKAGES := $(RELEASE_PACKAGES) unzip python3 curl chromium

.PHONY: release test-release

release: system-packages windows $(LAUNCHER)
	@tools/ensure-packages.sh $(RELEASE_PACKAGES)
	cmake --build $(LAUNCHER_BUILD) -j2 --target mossbeam-static
	tools/make-release.sh $(RELEASE) $(WINDOWS_EXE) $(STATIC_LAUNCHER) $(DIST)

# The Wine run is test-windows's; the release check makes sure it ran on the
# very program in release/.
test-release: release test-windows node_modules/.package-lock.json
	@tools/ensure-packages.sh $(RELEASE_TEST_PACKAGES)
	tools/release-test.sh $(RELEASE) $(DIST) $(WINDOWS_EXE)

clean:
	rm -rf $(BUILD) $(DIST) $(RELEASE)

FORCE:
