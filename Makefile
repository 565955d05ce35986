# Two commands: `make run` and `make test`. Both install what is missing first.
# `make package` builds the Debian package into this folder; `make package-test` checks it.
# `make asan` runs the suite under AddressSanitizer and UBSan; `make fuzz` runs the loader's
# the GIFT reader's and the records' fuzzers for FUZZ_SECONDS each (45 by default) from the committed seeds.
# `make windows` cross-builds the Windows programs and tests into build-windows/ (Qt for
# Windows is built once into ~/.cache/zachet); `make windows-installer` packs
# zachet-VERSION-setup.exe; `make windows-test` runs the tests and the installer under Wine.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
BUILD := build

.PHONY: run test setup build program asan fuzz package package-test bench screenshots clean \
	windows windows-installer windows-test
FUZZ_SECONDS ?= 45
# The programs: what `make run` builds and the package holds.
PROGRAMS := zachet zachet-check zachet-convert zachet-results

setup:
	@bash scripts/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake --preset default

build: setup $(BUILD)/CMakeCache.txt
	cmake --build --preset default -j $(JOBS)

# Only the programs: on a lab's two cores the tests and benchmarks take minutes.
program: setup $(BUILD)/CMakeCache.txt
	cmake --build --preset default --target $(PROGRAMS) -j $(JOBS)

run: program
	@bash scripts/run.sh

test: build
	ctest --preset default -j $(JOBS)

asan: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@bash fuzz/run.sh $(FUZZ_SECONDS)

# The programs alone, no tests nor benchmarks: the package's install does not build the rest.
package: program
	rm -f $(BUILD)/zachet_*.deb
	cd $(BUILD) && cpack -G DEB
	cp $(BUILD)/zachet_*.deb .

package-test: package
	@bash scripts/test-package.sh $(BUILD)/zachet_*.deb

bench: build
	@bash bench/run.sh

screenshots: build
	@bash scripts/screenshots.sh

windows:
	@bash scripts/windows/build.sh

windows-installer: windows
	@bash scripts/windows/installer.sh

# Packs its own installers, so that the one in the top folder stays as it is.
windows-test: windows
	@bash scripts/windows/test.sh

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-windows
