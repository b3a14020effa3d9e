# The two commands of the README, plus the benchmarks.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench ui clean

all: build

deps:
	@scripts/install-deps.sh

ui: deps
	@if [ -f scripts/build-ui.sh ]; then scripts/build-ui.sh; fi

build: deps ui
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 900 --repeat until-pass:2

bench: build
	@bench/run-all.sh $(BUILD)

clean:
	rm -rf $(BUILD)
