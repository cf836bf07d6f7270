# Configure once, then: make, make play, make test.
# PRESET=ci turns warnings into errors, as CI builds.

PRESET ?= dev
MAKEFLAGS += --no-print-directory
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure build play test clean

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

clean:
	rm -rf build
