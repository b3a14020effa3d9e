# The two commands of the README, plus the benchmarks.
BUILD ?= build
JOBS ?= $(shell nproc)
# Rebuilds in a second checkout reuse the first one's objects when ccache is there.
CCACHE := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

.PHONY: all deps build run test bench ui clean

all: build

deps:
	@scripts/install-deps.sh

ui: deps
	@if [ -f scripts/build-ui.sh ]; then scripts/build-ui.sh; fi

build: deps ui
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CCACHE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 900 --repeat until-pass:2

bench: build
	@bench/run-all.sh $(BUILD)

clean:
	rm -rf $(BUILD)
