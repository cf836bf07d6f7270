# Configure once, then: make, make play, make test, make check.
# PRESET=ci turns warnings into errors, as CI builds.

PRESET       ?= dev
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 45
MAKEFLAGS    += --no-print-directory

.PHONY: all configure build play test sanitize fuzz check windows test-windows web play-web test-web package screenshot bench bench-web clean

all: build

configure:
	cmake --preset $(PRESET) >/dev/null

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target tumbarelokvinat

play: build
	./build/tumbarelokvinat

test: configure
	cmake --build --preset $(PRESET) -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS)

# The whole suite again, built with AddressSanitizer and UBSan.
sanitize:
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Whole sessions from random input, for a bounded time; fails on any finding.
fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	mkdir -p build-fuzz/corpus
	build-fuzz/session_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -dict=tests/fuzz/game.dict build-fuzz/corpus tests/fuzz/corpus

check: test sanitize fuzz

# The Windows build: a static .exe cross-built with mingw-w64.
windows:
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS) --target tumbarelokvinat

# The Windows unit tests, and the process tests against the .exe, under Wine
# in a fresh prefix of its own.
WINE       ?= $(firstword $(wildcard /usr/lib/wine/wine64) $(shell command -v wine64 wine 2>/dev/null))
WINESERVER ?= $(firstword $(wildcard /usr/lib/wine/wineserver64) $(shell command -v wineserver 2>/dev/null))
# The process tests that the other builds (Windows, WebAssembly) run too: the
# native build's memory measure would measure Wine or Node instead.
OTHER_BUILDS_PROCESS_TESTS = Pipes.*:AnyAnswerButOneAndTwo/*-Pipes.ManyMenuAndHelpVisitsEndNormallyInConstantMemory

test-windows: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target process_tests
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)
	set -e; \
	export WINEPREFIX="$$(mktemp -d)" WINEDEBUG=-all WINE="$(WINE)"; \
	trap '"$(WINESERVER)" -k 2>/dev/null; rm -rf "$$WINEPREFIX"' EXIT; \
	"$(WINESERVER)" -p; \
	"$(WINE)" wineboot --init 2>/dev/null; \
	script -qec "ctest --preset windows" /dev/null </dev/null; \
	TUMBARELOKVINAT_WINDOWS_GAME="$(CURDIR)/build-windows/tumbarelokvinat.exe" \
	    build/tests/process_tests --gtest_filter='$(OTHER_BUILDS_PROCESS_TESTS)'

# The web page: build-web/site/, the game as WebAssembly in a terminal.
web: web/node_modules/.package-lock.json
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)

web/node_modules/.package-lock.json: web/package-lock.json
	cd web && npm ci --no-audit --no-fund

# Serves the page for a quick try, with a plain static server.
play-web: web
	@echo "Tumbarelokvinat on http://127.0.0.1:8000/ (Ctrl-C stops the server)"
	python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site

# The process tests against the .wasm under Node's WASI, then the page in
# Chromium (which saves docs/web.png), and the README's SVG screenshot as
# Chromium draws it.
test-web: web configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target process_tests
	TUMBARELOKVINAT_WASI_GAME="$(CURDIR)/build-web/site/tumbarelokvinat.wasm" \
	    build/tests/process_tests --gtest_filter='$(OTHER_BUILDS_PROCESS_TESTS)'
	node --test web/test/browser.test.mjs web/test/screenshot.test.mjs

# dist/tumbarelokvinat_1.0.0_<arch>.deb, and, where the Windows build
# exists, dist/tumbarelokvinat-1.0.0-windows-x86_64.zip with the README.
WINDOWS_ZIP = tumbarelokvinat-1.0.0-windows-x86_64
package:
	cmake --preset package >/dev/null
	cmake --build --preset package -j $(JOBS)
	cd build-package && cpack -G DEB -B $(CURDIR)/dist
	rm -rf dist/_CPack_Packages
	if [ -f build-windows/tumbarelokvinat.exe ]; then \
	    rm -rf dist/$(WINDOWS_ZIP) dist/$(WINDOWS_ZIP).zip && mkdir -p dist/$(WINDOWS_ZIP) && \
	    cp build-windows/tumbarelokvinat.exe README.md LICENSE dist/$(WINDOWS_ZIP)/ && \
	    (cd dist && cmake -E tar cf $(WINDOWS_ZIP).zip --format=zip $(WINDOWS_ZIP)) && \
	    rm -rf dist/$(WINDOWS_ZIP) && echo "dist/$(WINDOWS_ZIP).zip"; \
	fi

# Plays a short session in a pseudo-terminal and draws it: docs/screenshot.svg.
screenshot: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target tumbarelokvinat screenshot
	build/screenshot build/tumbarelokvinat docs/screenshot.svg

bench:
	bench/run

# The web page's weight and its time to the menu in Chromium.
bench-web: web
	node bench/web.mjs

clean:
	rm -rf build build-sanitize build-fuzz build-release build-package build-windows build-web dist
