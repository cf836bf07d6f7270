# Configure once, then: make, make play, make test, make check.
# Every target first checks that the Debian packages it needs are there
# (tools/prerequisites): as root it installs what is missing, otherwise it
# says what to install, before anything is built.
# PRESET=ci turns warnings into errors, as CI builds.

PRESET       ?= dev
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 45
MAKEFLAGS    += --no-print-directory

NEED = @tools/prerequisites
# Configures and builds preset $(1); any further words are build options.
BUILD = cmake --preset $(1) >/dev/null && cmake --build --preset $(1) -j $(JOBS) $(2)

.PHONY: all build play test sanitize fuzz check windows test-windows web play-web test-web package screenshot bench bench-web clean

all: build

build:
	$(NEED) build
	$(call BUILD,$(PRESET),--target tumbarelokvinat)

play: build
	./build/tumbarelokvinat

test:
	$(NEED) test
	$(call BUILD,$(PRESET))
	ctest --preset $(PRESET) -j $(JOBS)

# The whole suite again, built with AddressSanitizer and UBSan.
sanitize:
	$(NEED) test
	$(call BUILD,sanitize)
	ctest --preset sanitize -j $(JOBS)

# Whole sessions from random input, for a bounded time; fails on any finding.
fuzz:
	$(NEED) fuzz
	$(call BUILD,fuzz)
	mkdir -p build-fuzz/corpus
	build-fuzz/session_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -dict=tests/fuzz/game.dict build-fuzz/corpus tests/fuzz/corpus

check:
	$(NEED) check
	$(MAKE) test sanitize fuzz

# The Windows build: a static .exe cross-built with mingw-w64.
windows:
	$(NEED) windows
	$(call BUILD,windows,--target tumbarelokvinat)

# The Windows unit tests, and the process tests against the .exe, under Wine
# in a fresh prefix of its own. Wine gives a program a console only when its
# input is a terminal, hence script(1) around the unit tests.
WINE       ?= $(firstword $(wildcard /usr/lib/wine/wine64) $(shell command -v wine64 wine 2>/dev/null))
WINESERVER ?= $(firstword $(wildcard /usr/lib/wine/wineserver64) $(shell command -v wineserver 2>/dev/null))

test-windows:
	$(NEED) test-windows
	$(call BUILD,$(PRESET),--target process_tests)
	$(call BUILD,windows)
	set -e; \
	export WINEPREFIX="$$(mktemp -d)" WINEDEBUG=-all WINE="$(WINE)"; \
	trap '"$(WINESERVER)" -k 2>/dev/null; rm -rf "$$WINEPREFIX"' EXIT; \
	"$(WINESERVER)" -p; \
	"$(WINE)" wineboot --init 2>/dev/null; \
	script -qec "ctest --preset windows" /dev/null </dev/null; \
	TUMBARELOKVINAT_WINDOWS_GAME="$(CURDIR)/build-windows/tumbarelokvinat.exe" build/tests/process_tests

# The web page: build-web/site/, the game as WebAssembly in a terminal, and
# build-web/test-site/, the same with the checks the tests run it with.
web:
	$(NEED) web
	[ web/node_modules/.package-lock.json -nt web/package-lock.json ] || \
	    (cd web && npm ci --no-audit --no-fund)
	$(call BUILD,web)

# Serves the page for a quick try, with a plain static server.
play-web:
	$(NEED) play-web
	$(MAKE) web
	@echo "Tumbarelokvinat on http://127.0.0.1:8000/ (Ctrl-C stops the server)"
	python3 -m http.server 8000 --protocol HTTP/1.1 --bind 127.0.0.1 --directory build-web/site

# The process tests against the .wasm under Node, then the page in Chromium
# and Firefox.
test-web:
	$(NEED) test-web
	$(MAKE) web
	$(call BUILD,$(PRESET),--target process_tests record_session)
	TUMBARELOKVINAT_WASI_GAME="$(CURDIR)/build-web/test-site/tumbarelokvinat.wasm" build/tests/process_tests
	node --test web/test/

# dist/tumbarelokvinat_<version>_<arch>.deb, and, where the Windows build
# exists, dist/tumbarelokvinat-<version>-windows-x86_64.zip.
package:
	$(NEED) package
	$(call BUILD,package)
	cd build-package && cpack -B $(CURDIR)/dist
	if [ -f build-windows/tumbarelokvinat.exe ]; then cd build-windows && cpack -B $(CURDIR)/dist; fi
	rm -rf dist/_CPack_Packages

# The README's pictures from the real game: docs/screenshot.svg, a session
# in a pseudo-terminal drawn by xterm.js, and docs/web.png, the web page.
screenshot:
	$(NEED) screenshot
	$(MAKE) web
	$(call BUILD,$(PRESET),--target tumbarelokvinat record_session)
	build/tests/record_session build/session.bytes
	node tools/screenshot.mjs build/session.bytes docs/screenshot.svg
	TUMBARELOKVINAT_WEB_PNG="$(CURDIR)/docs/web.png" node --test web/test/browser.test.mjs

bench:
	$(NEED) bench
	bench/run

# The web page's weight and its time to the menu in Chromium.
bench-web:
	$(NEED) bench-web
	$(MAKE) web
	node bench/web.mjs

clean:
	rm -rf build build-sanitize build-fuzz build-release build-package build-windows build-web dist
