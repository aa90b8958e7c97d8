# Thin wrapper over CMake: `make` builds build/vexlan, `make install` installs it
# with its man page, `make test` runs every test (plain and sanitizer builds, the
# logic's also under ThreadSanitizer, then each fuzz target briefly), `make fuzz`
# runs the fuzz targets for FUZZ_SECONDS each, `make fault-loop-long` runs the
# outside fault loop (strace) over every call number, `make demo` runs Vexlan on a
# scratch copy of demo/, `make bench` prints the performance table
# (`make bench BENCH_ARGS=--full` for every size).
#
# Plain `make` needs only a C++ compiler, CMake and the curses development
# files: the tests, and the packages only they need, come with `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
# About 20 s in all for the targets of `make test` (one second each, plus start-up).
FUZZ_SHORT_SECONDS ?= 1
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure configure-tests install test test-plain test-asan test-tsan fuzz fuzz-build fuzz-short fault-loop-long demo bench clean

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
	$(MAKE) test-tsan
	$(MAKE) fuzz-short

test-plain: configure-tests
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan:
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVEXLAN_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 600

# The logic's tests under ThreadSanitizer: the workers live there. The
# suppressions name glibc's time-zone set-up, whose lock the sanitizer cannot see.
test-tsan:
	@test -f $(TSAN_BUILD)/CMakeCache.txt || cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLAN_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target vexlan_logic_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1:suppressions=$(CURDIR)/tests/tsan.supp \
		ctest --output-on-failure -j $(JOBS) --timeout 600 -L logic

fuzz-build: deps
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DVEXLAN_FUZZ=ON -DVEXLAN_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-short: fuzz-build
	bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SHORT_SECONDS)

# `make test` samples the call numbers of the outside fault loop; this takes
# every one of them (some minutes).
fault-loop-long: deps configure-tests
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && VEXLAN_OUTSIDE_EVERY_CALL=1 ./tests/e2e/vexlan_e2e_tests \
		--gtest_filter='Files/OutsideFaultLoop.*'

demo: all
	bash scripts/demo.sh $(BUILD)/vexlan

bench:
	@test -f build-bench/CMakeCache.txt || cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEXLAN_BENCH=ON -DVEXLAN_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	bash bench/run.sh build-bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) build-bench
