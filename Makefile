# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
DEB_BUILD ?= build-deb
SANITIZE_BUILD ?= build-sanitize
# The leak check does not walk thread-local storage: at exit it may hold what an image plugin that Qt unloaded
# left there, and walking that crashes it after the tests have passed.
LSAN_OPTIONS ?= use_tls=0:print_suppressions=0:suppressions=$(CURDIR)/tests/lsan.supp

PREFIX ?= /usr/local
# Seconds a test (or the whole Windows run) may take before it counts as hung and fails: the slowest take under a
# minute on two cores.
TEST_TIMEOUT ?= 600

.PHONY: all deps build run test test-sanitize test-windows bench install deb fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRIN_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The programs and their own files only: no tests, no benchmarks, and only the packages they need.
run:
	@bash scripts/install-deps.sh --run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target kavrin kavrinc
	./$(BUILD)/bin/kavrin

test: build
	ctest --test-dir $(BUILD) --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKAVRIN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	LSAN_OPTIONS=$(LSAN_OPTIONS) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)

# The core and its tests built for Windows (mingw-w64) and run under Wine.
test-windows:
	JOBS=$(JOBS) TEST_TIMEOUT=$(TEST_TIMEOUT) bash scripts/windows-core.sh

# Speed checks on big help files (see BENCHMARKS.md); never part of `make test`. Every figure of the table
# against its anchor; with BENCH_ARGS, kavrin_bench alone with those arguments.
BENCH_RUNS ?= 5
bench: build
ifeq ($(BENCH_ARGS),)
	bash bench/run_all.sh $(BUILD) $(BENCH_RUNS)
else
	./$(BUILD)/bin/kavrin_bench $(BENCH_ARGS)
endif

# FUZZ_SECONDS per target (default 20).
fuzz: deps
	bash scripts/fuzz.sh

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Stripped Release programs, built in a folder of their own so that the test build stays as it is.
deb: deps
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DKAVRIN_TESTS=OFF
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(DEB_BUILD) build-windows
