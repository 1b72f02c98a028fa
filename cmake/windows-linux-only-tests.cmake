# The conversion tests left out of the Windows build, each for what it needs
# that only Linux has.  windows-tests.cmake reports them as a skipped
# test, with these reasons, in every Windows run.
set(LEAFWRIGHT_LINUX_ONLY_TEST_REASONS
  "book_source_test: FIFOs, symlinks and truncate"
  "chm_directory_test: its CHM books are compiled by chmcmd, a Linux program"
  "chm_test: its CHM books are compiled by chmcmd, a Linux program"
  "complete_book_browser_test: drives Linux's Chromium, which no Windows program can start"
  "driver_test: FIFOs, /proc/self/fd and the POSIX system's own reasons"
  "epub_archive_test: FIFOs and POSIX file calls"
  "hostile_book_test: FIFOs, /dev/zero, symlinks and signals"
  "hostile_epub_test: symlinks, permission bits and POSIX file calls"
  "leafwright_convert_test: signals, process groups and terminals"
  "temporary_output_test: unnamed files, symbolic links, permission bits and /dev/null"
  "text_file_test: sockets, FIFOs and permission bits")
set(LEAFWRIGHT_LINUX_ONLY_TESTS)
foreach(reason IN LISTS LEAFWRIGHT_LINUX_ONLY_TEST_REASONS)
  string(REGEX REPLACE ":.*" "" name "${reason}")
  list(APPEND LEAFWRIGHT_LINUX_ONLY_TESTS ${CMAKE_SOURCE_DIR}/tests/${name}.cpp)
endforeach()
