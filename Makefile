# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# Front door over CMake: configure once into build/, then build incrementally. Each tree is a
# preset of CMakePresets.json (default, sanitize, fuzz, web, windows); the variables below only
# move a tree elsewhere or change its build type.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test bench package clean

all: build

deps:
	@tools/install-deps

$(BUILD)/CMakeCache.txt:
	@tools/install-deps
	cmake --preset default -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/kov

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target bench
	@if [ -x /usr/bin/chromium ]; then $(MAKE) --no-print-directory bench-web; \
	 else echo "bench: no /usr/bin/chromium, so no bench-web (tools/install-deps --web)"; fi

package: build web
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD)

# Robustness runs, each in a build tree of its own. The sanitizer run's tree is its preset's, where
# its test preset (with the sanitizers' options) runs.
SANITIZE_BUILD  = build-sanitize
FUZZ_BUILD     ?= build-fuzz
FUZZ_TIME      ?= 60

.PHONY: test-sanitize fuzz fuzz-run

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, no recovery.
test-sanitize: deps
	cmake --preset sanitize
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

fuzz:
	@command -v clang++ >/dev/null || { echo "make fuzz: needs clang++ and libFuzzer (Debian: clang libclang-rt-14-dev)" >&2; exit 1; }
	cmake --preset fuzz -B $(FUZZ_BUILD)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target commit_fuzz sheet_fuzz

# The committed seeds stay as they are: the fuzzer grows a scratch copy, and any crashing
# input lands in $(FUZZ_BUILD)/artifacts/.
fuzz-run: fuzz
	rm -rf $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/artifacts
	mkdir -p $(FUZZ_BUILD)/artifacts
	cp -R fuzz/corpus $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/bin/commit_fuzz -max_total_time=$(FUZZ_TIME) -timeout=10 -print_final_stats=1 \
	    -dict=fuzz/commit_fuzz.dict -artifact_prefix=$(FUZZ_BUILD)/artifacts/ $(FUZZ_BUILD)/corpus
	rm -rf $(FUZZ_BUILD)/sheet_corpus
	cp -R fuzz/sheet_corpus $(FUZZ_BUILD)/sheet_corpus
	$(FUZZ_BUILD)/bin/sheet_fuzz -max_total_time=$(FUZZ_TIME) -timeout=10 -rss_limit_mb=4096 \
	    -print_final_stats=1 -dict=fuzz/sheet_fuzz.dict -artifact_prefix=$(FUZZ_BUILD)/artifacts/ \
	    $(FUZZ_BUILD)/sheet_corpus

# Windows, cross-built here: kov.exe, kovcalc.exe, the installer and the MSI in build-windows/
# (Qt for Windows is built once, about 5 to 10 minutes, then cached; SIGN_CERT and SIGN_KEY, PEM
# files, sign them; KOV_SOURCE_OFFER_CONTACT names who answers the offer of Qt's source, which a
# signed build needs and without which the build is a marked test build), and its checks under
# Wine on the X display $(WINDOWS_DISPLAY). Neither is part of `make test`.
WINDOWS_BUILD   ?= build-windows
WINDOWS_DISPLAY ?= :91

.PHONY: windows test-windows

windows:
	SIGN_CERT='$(SIGN_CERT)' SIGN_KEY='$(SIGN_KEY)' tools/build-windows $(WINDOWS_BUILD) $(JOBS)

test-windows: windows build
	cmake --build $(BUILD) -j $(JOBS) --target kovcalc force_table
	KOV_WINDOWS_DISPLAY=$(WINDOWS_DISPLAY) tests/windows/run $(WINDOWS_BUILD) $(BUILD)


# The page for browsers and phones: the core compiled to WebAssembly, the page around it and its
# pictures in $(WEB_BUILD)/web/site/, zipped as $(WEB_BUILD)/kov-web-VERSION.zip. The pictures
# are drawn by a tool of the native build. `make web-run` serves the site on 127.0.0.1;
# `make test-web` checks it in Debian's Chromium and sets its core against the native kovcalc.
WEB_BUILD ?= build-web
WEB_PORT  ?= 8028
WEB_TESTS  = tests/web

.PHONY: web web-run test-web test-web-orca bench-web

web: build
	@tools/install-deps --web
	cmake --preset web -B $(WEB_BUILD) -DKOV_WEBPICS=$(abspath $(BUILD))/bin/kov_webpics
	cmake --build $(WEB_BUILD) -j $(JOBS)

web-run: web
	node web/serve.mjs $(WEB_BUILD)/web/site $(WEB_PORT)

$(WEB_TESTS)/node_modules/.package-lock.json: $(WEB_TESTS)/package-lock.json
	cd $(WEB_TESTS) && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund

test-web: web $(WEB_TESTS)/node_modules/.package-lock.json
	cmake --build $(BUILD) -j $(JOBS) --target kovcalc force_table
	node $(WEB_TESTS)/run.mjs $(WEB_BUILD)/web/site $(BUILD)/bin

bench-web: web $(WEB_TESTS)/node_modules/.package-lock.json
	cmake --build $(BUILD) -j $(JOBS) --target kovcalc force_table
	node $(WEB_TESTS)/bench.mjs $(WEB_BUILD)/web/site $(BUILD)/bin

# What the Orca screen reader says of the page in Chromium (about 45 s, not in CI).
test-web-orca: web $(WEB_TESTS)/node_modules/.package-lock.json
	$(WEB_TESTS)/orca-check $(WEB_BUILD)/web/site
