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
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev chromium iproute2 util-linux

WEB_SOURCES := $(shell find web tools -type f 2>/dev/null) package.json vite.config.ts tsconfig.json
SURVEY_STAMP := $(BUILD)/survey-url

.PHONY: run test system-packages test-packages web launcher test-web test-launcher test-e2e clean FORCE

run: system-packages $(LAUNCHER)
	@echo "Starting the lesson; open the address your browser shows. Stop it by closing this window or visiting /shutdown."
	$(LAUNCHER)

test: test-packages test-web test-launcher test-e2e

system-packages:
	@if ! command -v node >/dev/null; then tools/ensure-packages.sh $(RUN_PACKAGES); else tools/ensure-packages.sh $(filter-out nodejs npm,$(RUN_PACKAGES)); fi

test-packages:
	@if ! command -v node >/dev/null; then tools/ensure-packages.sh $(TEST_PACKAGES); else tools/ensure-packages.sh $(filter-out nodejs npm,$(TEST_PACKAGES)); fi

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

$(LAUNCHER): $(DIST)/index.html FORCE
	cmake -S launcher -B $(LAUNCHER_BUILD) -DCMAKE_BUILD_TYPE=Release -DMOSSBEAM_DIST_DIR=$(DIST) >/dev/null
	cmake --build $(LAUNCHER_BUILD) -j2

launcher: $(LAUNCHER)

test-web: node_modules/.package-lock.json
	npx tsc --noEmit -p tsconfig.json
	npx vitest run

test-launcher: $(LAUNCHER)
	ctest --test-dir $(LAUNCHER_BUILD) --output-on-failure

test-e2e: $(LAUNCHER)
	npx vitest run --config vitest.e2e.config.ts

clean:
	rm -rf $(BUILD) $(DIST)

FORCE:
