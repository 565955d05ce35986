# Two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
BUILD := build

.PHONY: run test setup build bench screenshots clean

setup:
	@bash scripts/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake --preset default

build: setup $(BUILD)/CMakeCache.txt
	cmake --build --preset default -j $(JOBS)

run: build
	@bash scripts/run.sh

test: build
	ctest --preset default -j $(JOBS)

bench: build
	@bash bench/run.sh

screenshots: build
	@bash scripts/screenshots.sh

clean:
	rm -rf $(BUILD)
