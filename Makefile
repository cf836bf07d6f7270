# Configure once, then: make, make play, make test, make check; make help
# lists every target, from the lines marked ## below.
# Every target first checks that the Debian packages it needs are there
# (tools/prerequisites): as root it installs what is missing, otherwise it
# says what to install, before anything is built.
# PRESET=ci turns warnings into errors, as make check and CI build, in a
# tree of its own (build-ci/).

PRESET       ?= dev
# The build tree of a preset, as CMakePresets.json names it, its one home (a
# preset without a binaryDir of its own has base's, build/).
tree          = $(or $(shell sed -n '/"name": "$(1)"/,/}/s|.*"binaryDir": "$${sourceDir}/\([^"]*\)".*|\1|p' CMakePresets.json),build)
BUILD_DIR     = $(call tree,$(PRESET))
PACKAGE_DIR   = build-package
VERSION      := $(shell packaging/version)
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 45
MAKEFLAGS    += --no-print-directory

NEED = @tools/prerequisites
# Configures and builds preset $(1); any further words are build options.
BUILD = cmake --preset $(1) >/dev/null && cmake --build --preset $(1) -j $(JOBS) $(2)

.PHONY: all help build play test test-package sanitize fuzz check windows test-windows web play-web test-web test-emulators dist package screenshot bench bench-web clean

all: build

help: ## this list
	@sed -n 's/^\([a-z-]*\):.*## \(.*\)/  make \1\t\2/p' $(firstword $(MAKEFILE_LIST)) | expand -t 24

build: ## the game: build/tumbarelokvinat (build-ci/ with PRESET=ci)
	$(NEED) build
	$(call BUILD,$(PRESET),--target tumbarelokvinat)

play: build ## builds the game and starts it
	./$(BUILD_DIR)/tumbarelokvinat

test: ## the game's unit, process and pseudo-terminal tests
	$(NEED) test
	$(call BUILD,$(PRESET))
	ctest --preset $(PRESET) -j $(JOBS) -LE package

# The Debian package, built twice as make package builds it, the builds
# compared, and checked from outside (lintian among others); and the
# tarball built, tested and installed by a plain CMake recipe.
test-package: ## the Debian package, built twice and checked; the tarball's plain CMake build
	$(NEED) test-package
	$(call BUILD,$(PRESET))
	ctest --preset $(PRESET) -L package --verbose

# The whole suite again, built with AddressSanitizer and UBSan.
sanitize: ## the tests again, built with AddressSanitizer and UBSan
	$(NEED) test
	$(call BUILD,sanitize)
	ctest --preset sanitize -j $(JOBS) -LE package

# Whole sessions from random input, for a bounded time; fails on any finding.
fuzz: ## whole sessions from random input, FUZZ_SECONDS long
	$(NEED) fuzz
	$(call BUILD,fuzz)
	mkdir -p $(call tree,fuzz)/corpus
	$(call tree,fuzz)/session_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -dict=tests/fuzz/game.dict $(call tree,fuzz)/corpus tests/fuzz/corpus

check: ## test, sanitize, fuzz and test-package, warnings as errors: what CI runs first
	$(NEED) check
	$(MAKE) test sanitize fuzz test-package PRESET=ci

# The Windows build: a static .exe cross-built with mingw-w64.
windows: ## the Windows .exe, cross-built with mingw-w64
	$(NEED) windows
	$(call BUILD,windows,--target tumbarelokvinat)

# The Windows unit tests, and the process tests against the .exe, under Wine
# in a fresh prefix of its own. Wine gives a program a console only when its
# input is a terminal, hence script(1) around the unit tests. Wine takes
# Windows' language from the locale: bg_BG.UTF-8 is generated for the tests
# where Windows speaks Bulgarian, into a directory of the prefix (LOCPATH).
# Wine's own errors are shown to the unit tests, so that a failed one says
# what Wine met, and hidden from the process tests, which compare the game's
# standard error byte for byte. Wine runs with the address space laid out
# the same each time (setarch -R, inherited by what it starts): Debian's
# wine64 has no preloader to keep Windows' fixed addresses free, and about
# one start in 1,500 the randomised layout took one ("failed to map the
# shared user data: c0000018"), and the game under test died at once.
WINE       ?= $(firstword $(wildcard /usr/lib/wine/wine64) $(shell command -v wine64 wine 2>/dev/null))
WINESERVER ?= $(firstword $(wildcard /usr/lib/wine/wineserver64) $(shell command -v wineserver 2>/dev/null))

test-windows: ## the Windows build's tests under Wine
	$(NEED) test-windows
	$(call BUILD,$(PRESET),--target process_tests)
	$(call BUILD,windows)
	set -e; \
	export WINEPREFIX="$$(mktemp -d)" WINEDEBUG=-all WINE="$(WINE)"; \
	trap '"$(WINESERVER)" -k 2>/dev/null; rm -rf "$$WINEPREFIX"' EXIT; \
	"$(WINESERVER)" -p; \
	setarch -R "$(WINE)" wineboot --init 2>/dev/null; \
	export LOCPATH="$$WINEPREFIX/locales"; mkdir "$$LOCPATH"; \
	localedef -i bg_BG -f UTF-8 "$$LOCPATH/bg_BG.UTF-8"; \
	setarch -R script -qec "WINEDEBUG=fixme-all ctest --preset windows" /dev/null </dev/null; \
	TUMBARELOKVINAT_WINDOWS_GAME="$(CURDIR)/$(call tree,windows)/tumbarelokvinat.exe" setarch -R $(BUILD_DIR)/tests/process_tests

# The web page: build-web/site/, the game as WebAssembly in a terminal, and
# build-web/test-site/, the same with the checks the tests run it with.
web: ## the web page: build-web/site/
	$(NEED) web
	[ web/node_modules/.package-lock.json -nt web/package-lock.json ] || \
	    (cd web && npm ci --no-audit --no-fund)
	$(call BUILD,web)

# Serves the page for a quick try, with a plain static server.
play-web: ## serves the web page on http://127.0.0.1:8000/
	$(NEED) play-web
	$(MAKE) web
	@echo "Tumbarelokvinat on http://127.0.0.1:8000/ (Ctrl-C stops the server)"
	tools/serve-site $(call tree,web)/site 8000

# The process tests against the .wasm under Node, then the page in Chromium
# and Firefox, under Xvfb (one case runs Chromium in a window). Node's test
# runner exits once the tests are done, whatever browser a failure left
# behind, and gives up on a file that runs past half an hour (its limit is
# per file).
test-web: ## the .wasm's process tests, the page in Chromium, Firefox and WebKit
	$(NEED) test-web
	$(MAKE) web
	$(call BUILD,$(PRESET),--target process_tests record_session)
	TUMBARELOKVINAT_WASI_GAME="$(CURDIR)/$(call tree,web)/tumbarelokvinat.checked.wasm" $(BUILD_DIR)/tests/process_tests
	TUMBARELOKVINAT_BUILD_DIR="$(CURDIR)/$(BUILD_DIR)" xvfb-run -a node --test --test-timeout=1800000 --test-force-exit web/test/

# The window's title in real terminal emulators (xterm, which keeps a title
# stack, and rxvt-unicode and st, which do not) on a virtual X server.
test-emulators: ## the window's title in xterm, rxvt-unicode and st
	$(NEED) test-emulators
	$(call BUILD,$(PRESET),--target tumbarelokvinat)
	xvfb-run -a tests/emulators/titles.sh $(BUILD_DIR)/tumbarelokvinat

# The upstream tarball: the last commit's files (never an uncommitted edit),
# the same bytes from every checkout of it (packaging/tarball).
dist: ## dist/tumbarelokvinat-VERSION.tar.gz, the source
	$(NEED) dist
	packaging/tarball dist >/dev/null

# The Debian package as a distribution builds it: dpkg-buildpackage on the
# tarball, in build-package/ (packaging/deb), with the source package beside
# it, running the suite in the package build; and, where the Windows build
# exists, its zip. Both are the same bytes from every build of a commit,
# dated SOURCE_DATE_EPOCH (unless given, debian/changelog's date, as
# dpkg-buildpackage dates a build in a clone).
package: ## dist/: the .deb (and the Windows zip, where built)
	$(NEED) package
	rm -rf $(PACKAGE_DIR) && mkdir $(PACKAGE_DIR)
	packaging/deb $(PACKAGE_DIR) >$(PACKAGE_DIR)/build.log 2>&1 || { cat $(PACKAGE_DIR)/build.log; exit 1; }
	mkdir -p dist
	cp $(PACKAGE_DIR)/tumbarelokvinat-$(VERSION).tar.gz $(PACKAGE_DIR)/tumbarelokvinat_$(VERSION)_*.deb dist/
	if [ -f $(call tree,windows)/tumbarelokvinat.exe ]; then \
	    SOURCE_DATE_EPOCH=$$(packaging/source-date-epoch) cmake --build --preset windows --target zip && \
	    cp $(call tree,windows)/tumbarelokvinat-$(VERSION)-windows-x86_64.zip dist/; \
	fi

# The README's pictures from the real game: docs/screenshot.svg, a session
# in a pseudo-terminal drawn by xterm.js, and docs/web.png, the web page.
screenshot: ## docs/screenshot.svg and docs/web.png from the real game
	$(NEED) screenshot
	$(MAKE) web
	$(call BUILD,$(PRESET),--target tumbarelokvinat record_session)
	$(BUILD_DIR)/tests/record_session $(BUILD_DIR)/session.bytes
	node tools/screenshot.mjs $(BUILD_DIR)/session.bytes docs/screenshot.svg
	TUMBARELOKVINAT_WEB_PNG="$(CURDIR)/docs/web.png" node --test web/test/browser.test.mjs

bench: ## speed and memory (bench/README.md)
	$(NEED) bench
	bench/run

# The web page's weight and its time to the menu in Chromium.
bench-web: ## the page's weight and its time to the menu
	$(NEED) bench-web
	$(MAKE) web
	node bench/web.mjs

clean: ## removes every build tree and dist/
	rm -rf build build-* dist
