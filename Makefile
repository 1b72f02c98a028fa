# Thin front door: installs what is missing, then drives CMake and CTest.
BUILD ?= build
# The conversion tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets, each in a folder of its own.
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# The Windows programs and their tests (`make windows`), cross-built with
# mingw-w64 and run under wine.
WINDOWS_BUILD ?= build-win
# How long `make fuzz` runs each target, in seconds.
SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build test test-sanitized windows test-windows fuzz run install deb bench bench-windows bench-package bench-complete clean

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
	@$(MAKE) test-windows

test-sanitized: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLEAFWRIGHT_SANITIZE=ON > /dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target conversion_tests
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

windows:
	@sh tools/install-deps.sh windows
	@sh tools/windows-libraries.sh $(WINDOWS_BUILD)
	@cmake -S . -B $(WINDOWS_BUILD) --toolchain cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release \
	  -DLEAFWRIGHT_WINDOWS_LIBRARIES=$(abspath $(WINDOWS_BUILD))/libraries \
	  -DLEAFWRIGHT_LINUX_CONVERT=$(abspath $(BUILD))/leafwright-convert > /dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows tests under wine; one of them compares leafwright-convert.exe's
# books with those of the Linux build's leafwright-convert, and the window's
# test drops a book from the Linux build's drag source.
test-windows: configure windows
	@cmake --build $(BUILD) -j $(JOBS) --target leafwright-convert \
	  leafwright_window_test_helper
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)
	@if [ -f $(WINDOWS_BUILD)/wine.cannot-start ]; then \
	  echo "The Windows tests were skipped: wine cannot start here:" \
	    "$$(cat $(WINDOWS_BUILD)/wine.cannot-start)"; fi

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

# The Debian package, build/leafwright_VERSION_ARCH.deb (packaging/); make
# test checks it (tests/packaging/).  It is never installed here.
deb: build
	@cd $(BUILD) && cpack -G DEB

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

# bench_books with leafwright-convert.exe under wine as the tool: the Windows
# build's figures, to read beside those of `make bench`.
bench-windows: configure windows
	@cmake --build $(BUILD) -j $(JOBS) --target bench_books
	@sh tools/wine-run.sh $(abspath $(WINDOWS_BUILD))/wine --start > /dev/null
	@WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) \
	  $(BUILD)/bench_books tools/wine-convert.sh

bench-package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench_package
	@$(BUILD)/bench_package

bench-complete: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench_complete_book
	@$(BUILD)/bench_complete_book

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
