# make run   install what the build needs, build release, start the game
#            (a window when a display exists, otherwise the headless autoplay demo)
# make test  install what the build needs, build the ci preset, run every test

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps release ci bench clean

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

bench: release
	./scripts/run-benchmarks

clean:
	rm -rf build
