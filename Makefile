# The two commands of the README, plus the benchmarks and long fuzz runs.
BUILD ?= build
JOBS ?= $(shell nproc)
# Seconds each fuzz target runs under `make fuzz` (`make test` runs them briefly).
FUZZ_SECONDS ?= 300
# Where `make install` puts the player; DESTDIR (staged installs) is honoured.
PREFIX ?= /usr/local
# Rebuilds in a second checkout reuse the first one's objects when ccache is there.
CCACHE := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

.PHONY: all deps bench-deps configure build run display-check test bench fuzz ui clean install package

all: build

deps:
	@scripts/install-deps.sh

# nginx and wrk are peers the benchmarks measure against; nothing else needs them.
bench-deps:
	@scripts/install-deps.sh --bench

ui: deps
	@if [ -f scripts/build-ui.sh ]; then scripts/build-ui.sh; fi

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CCACHE) >/dev/null

# The player, the bridge and the tests; the benchmark programs only under `make bench`.
build: configure ui
	@cmake --build $(BUILD) -j $(JOBS)

run: display-check build
	@scripts/run.sh $(BUILD)

# Refuses early, before the build, when there is no display to show the window on.
display-check:
	@scripts/run.sh --check $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 900 --repeat until-pass:2

bench: bench-deps build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@bench/run-all.sh $(BUILD)

fuzz: deps
	@tests/fuzz/run-fuzz.sh $(BUILD)/fuzz $(FUZZ_SECONDS)

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# build/ostrel_<version>_<arch>.deb (installed under /usr), for
# `apt install ./build/ostrel_*.deb`; made from the same build as the tests.
package: build
	@rm -rf $(BUILD)/cpack
	@cd $(BUILD) && cpack -G DEB -B $(abspath $(BUILD))/cpack
	@rm -f $(BUILD)/ostrel_*.deb
	@cp $(BUILD)/cpack/ostrel_*.deb $(BUILD)/
	@ls -l $(BUILD)/ostrel_*.deb

clean:
	rm -rf $(BUILD)
