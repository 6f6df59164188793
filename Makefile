# make run   install what the build needs, build release, start the game
#            (a window when a display exists, otherwise the headless autoplay demo)
# make test  install what the build needs, build the ci preset, run every test
#            (every fuzz target runs over its seeds and 2000 more inputs made from them)
# make install PREFIX=DIR   build release and install it under DIR (default /usr/local)
# make package              build release and the .deb (build/release/packages/)
# make check-install        build release, then scripts/check-install on it
# make fuzz  run every fuzz target for FUZZ_SECONDS seconds (default 600)
# make web   the browser build: build/web/vorlix.html (+ .js, .wasm, .data);
#            the WebAssembly libraries are built once into build/web-deps
# make web-check  make web, then scripts/web-check in headless Chromium
# make web-serve  make web, then serve build/web at http://127.0.0.1:$(PORT)/
#            (precompressed files; WEB_BIND=0.0.0.0 to reach it from elsewhere)
# make tsan  the ThreadSanitizer build (Box2D rebuilt with TSan from Debian's source
#            into build/tsan-deps), then a parallel headless batch under it
#            (not in make test: about TSAN_RUNS runs of the Duel in as many worker processes)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 600
PORT ?= 8080
WEB_BIND ?= 127.0.0.1
TSAN_RUNS ?= 15

.PHONY: run test deps release ci bench fuzz clean install package check-install web web-deps web-check web-serve web-icon-tool tsan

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

fuzz: deps
	./scripts/fuzz --seconds $(FUZZ_SECONDS) --jobs $(JOBS)

bench: release
	./scripts/run-benchmarks

web-deps:
	@./scripts/install-deps web
	./scripts/build-web-deps

# The page's icons are drawn by the desktop icon tool (the release preset).
web-icon-tool: deps
	cmake --preset release
	cmake --build --preset release --target vorlix_make_icon -j $(JOBS)

# -j 4 for the libraries (scripts/build-web-deps); the game's own sources
# build at the usual width.
web: web-deps web-icon-tool
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

web-serve: web
	./scripts/web-serve build/web --port $(PORT) --bind $(WEB_BIND)

web-check: web
	./scripts/web-check build/web

clean:
	rm -rf build

# halt_on_error: the batch fails on the first race (no suppressions).
tsan: deps
	./scripts/build-tsan-deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	./scripts/tsan-batch build/tsan $(TSAN_RUNS)
