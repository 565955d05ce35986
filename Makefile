# Two commands: `make run` and `make test`. Both install what is missing first.
# `make package` builds the Debian package into this folder; `make package-test` checks it.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
BUILD := build

.PHONY: run test setup build package package-test bench screenshots clean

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

package: build
	rm -f $(BUILD)/zachet_*.deb
	cd $(BUILD) && cpack -G DEB
	cp $(BUILD)/zachet_*.deb .

package-test: package
	@bash scripts/test-package.sh $(BUILD)/zachet_*.deb

bench: build
	@bash bench/run.sh

screenshots: build
	@bash scripts/screenshots.sh

clean:
	rm -rf $(BUILD)
