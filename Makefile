# Thin wrapper over CMake: `make` builds build/vexlan, `make install` installs it
# with its man page, `make test` runs every test (plain and sanitizer builds),
# `make demo` runs Vexlan on a scratch copy of demo/, `make bench` prints the
# performance table (`make bench BENCH_ARGS=--full` for every size).
#
# Plain `make` needs only a C++ compiler, CMake and the curses development
# files: the tests, and the packages only they need, come with `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure configure-tests install test test-plain test-asan demo bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# A new build directory starts without the tests; one that has them keeps them.
configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLAN_TESTS=OFF

configure-tests:
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
		cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLAN_TESTS=ON; \
	elif ! grep -q '^VEXLAN_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt; then \
		cmake -S . -B $(BUILD) -DVEXLAN_TESTS=ON; \
	fi

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deps:
	bash scripts/install-deps.sh

test: deps
	$(MAKE) test-plain
	$(MAKE) test-asan

test-plain: configure-tests
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan:
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVEXLAN_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 600

demo: all
	bash scripts/demo.sh $(BUILD)/vexlan

bench:
	@test -f build-bench/CMakeCache.txt || cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEXLAN_BENCH=ON -DVEXLAN_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	bash bench/run.sh build-bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench
