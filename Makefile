# make run   install what the build needs, build release, start the game
#            (a window when a display exists, otherwise the headless autoplay demo)
# make test  install what the build needs, build the ci preset, run every test
#            (every fuzz target runs over its seeds and 2000 more inputs made from them)
# make fuzz  run every fuzz target for FUZZ_SECONDS seconds (default 600)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 600

.PHONY: run test deps release ci bench fuzz clean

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

fuzz: deps
	./scripts/fuzz --seconds $(FUZZ_SECONDS) --jobs $(JOBS)

bench: release
	./scripts/run-benchmarks

clean:
	rm -rf build
