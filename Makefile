# make run   install what the build needs, build release, start the game
#            (a window when a display exists, otherwise the headless autoplay demo)
# make test  install what the build needs, build the ci preset, run every test
# make install PREFIX=DIR   build release and install it under DIR (default /usr/local)
# make package              build release and the .deb (build/release/packages/)
# make check-install        build release, then scripts/check-install on it

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: run test deps release ci bench clean install package check-install

deps:
	@./scripts/install-deps

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

ci: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)

run: release
	./scripts/start-game

test: ci
	cd build/ci && ctest --output-on-failure -j $(JOBS)

install: release
	cmake --install build/release --prefix $(PREFIX)

package: release
	cmake --build build/release --target package
	@ls build/release/packages/*.deb

check-install: release
	./scripts/check-install build/release

bench: release
	./scripts/run-benchmarks

clean:
	rm -rf build
