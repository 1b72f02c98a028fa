# Thin front door: installs what is missing, then drives CMake and CTest.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build test run install bench-package bench-complete clean

all: build

deps:
	@sh tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	@sh tools/run.sh $(BUILD)

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

bench-package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench_package
	@$(BUILD)/bench_package

bench-complete: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench_complete_book
	@$(BUILD)/bench_complete_book

clean:
	rm -rf $(BUILD)
