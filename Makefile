# Thin front door: installs what is missing, then drives CMake and CTest.
BUILD ?= build
# The conversion tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets, each in a folder of its own.
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# How long `make fuzz` runs each target, in seconds.
SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build test test-sanitized fuzz run install bench bench-package bench-complete clean

all: build

deps:
	@sh tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@$(MAKE) test-sanitized

test-sanitized: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLEAFWRIGHT_SANITIZE=ON > /dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target conversion_tests
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz:
	@sh tools/install-deps.sh fuzz
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLEAFWRIGHT_FUZZ=ON > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@sh fuzz/run.sh $(FUZZ_BUILD) $(SECONDS)

run: build
	@sh tools/run.sh $(BUILD)

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# Times the command-line tool on books of about 100 and 200 MB against cat,
# then checks that package time grows linearly with the spine, then joins a
# CHM of 1,000 pages.
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target leafwright-convert bench_books bench_package bench_manual bench_chm
	@status=0; \
	$(BUILD)/bench_books $(BUILD)/leafwright-convert || status=1; \
	$(BUILD)/bench_package || status=1; \
	$(BUILD)/bench_manual || status=1; \
	$(BUILD)/bench_chm || status=1; \
	exit $$status

bench-package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench_package
	@$(BUILD)/bench_package

bench-complete: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench_complete_book
	@$(BUILD)/bench_complete_book

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
