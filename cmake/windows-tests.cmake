# The tests of the Windows build, run under wine (tools/wine-run.sh, the
# build's emulator) in the build's own wine prefix.
#
# wine_start makes the prefix and starts its wine server, which every test
# after it shares; wine_stop ends the server.  Where wine cannot start, every
# test says so and is skipped (exit status 77).
#
# The conversion tests run in a few shards of the whole program (GoogleTest's
# own sharding) rather than one entry per test: listing the tests under wine
# at build time would cost a run of its own, and one wine process per test
# would cost more than the tests.  A failing shard names its failing tests.
add_test(NAME windows_wine_start
  COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${LEAFWRIGHT_WINEPREFIX} --start)
add_test(NAME windows_wine_stop
  COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${LEAFWRIGHT_WINEPREFIX} --stop)
set_tests_properties(windows_wine_start PROPERTIES
  FIXTURES_SETUP wine SKIP_RETURN_CODE 77)
set_tests_properties(windows_wine_stop PROPERTIES FIXTURES_CLEANUP wine)

set(LEAFWRIGHT_WINDOWS_TEST_SHARDS 4 CACHE STRING
  "How many ctest entries share the Windows conversion tests")
math(EXPR last_shard "${LEAFWRIGHT_WINDOWS_TEST_SHARDS} - 1")
foreach(shard RANGE ${last_shard})
  add_test(NAME windows_conversion_tests_${shard}
    COMMAND conversion_tests --gtest_brief=1)
  set_tests_properties(windows_conversion_tests_${shard} PROPERTIES
    ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${LEAFWRIGHT_WINDOWS_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}"
    FIXTURES_REQUIRED wine SKIP_RETURN_CODE 77 TIMEOUT 1800)
endforeach()

# leafwright-convert.exe joins the sample books and a few generated books to
# the same bytes as the Linux build's leafwright-convert.
set(LEAFWRIGHT_LINUX_CONVERT "" CACHE FILEPATH
  "The Linux build's leafwright-convert, whose output the Windows one must match")
add_test(NAME windows_convert_same_bytes
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows_convert_test.sh
    ${LEAFWRIGHT_WINEPREFIX} $<TARGET_FILE:leafwright-convert>
    "${LEAFWRIGHT_LINUX_CONVERT}" ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/windows_convert_test)
set_tests_properties(windows_convert_same_bytes PROPERTIES
  FIXTURES_REQUIRED wine SKIP_RETURN_CODE 77 TIMEOUT 900)

# The test files that the Windows build leaves out, named with their reasons
# as a skipped test, so that no run passes over them in silence.
add_test(NAME windows_linux_only_tests
  COMMAND sh -c [=[printf '%s\n' "$@"; exit 77]=] sh
    "Skipped: these tests need what only Linux has and run there only:"
    ${LEAFWRIGHT_LINUX_ONLY_TEST_REASONS})
set_tests_properties(windows_linux_only_tests PROPERTIES SKIP_RETURN_CODE 77)

# The programs import only Windows' own DLLs.
add_test(NAME windows_imports_only_system_dlls
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows_imports_test.sh ${CMAKE_OBJDUMP}
    $<TARGET_FILE:leafwright-convert> $<TARGET_FILE:leafwright>
    $<TARGET_FILE:conversion_tests>)

# The window model's tests (no window), as on Linux.
add_test(NAME windows_window_model_tests
  COMMAND window_model_tests --gtest_brief=1)
set_tests_properties(windows_window_model_tests PROPERTIES
  FIXTURES_REQUIRED wine SKIP_RETURN_CODE 77 TIMEOUT 600)

# The window, leafwright.exe, under wine on an X server of its own, driven
# with xdotool; its wine prefix is its own, as its wine server must belong to
# that X server.  It joins a book to the Linux leafwright-convert's bytes.
add_test(NAME windows_window_xdotool
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/win32/xdotool_win32_test.sh
    ${CMAKE_BINARY_DIR}/wine-window $<TARGET_FILE:leafwright>
    "${LEAFWRIGHT_LINUX_CONVERT}" ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/windows_window_test)
set_tests_properties(windows_window_xdotool PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 600)

# The Windows window's registry settings and dialog filters.
add_test(NAME windows_win32_tests COMMAND win32_tests --gtest_brief=1)
set_tests_properties(windows_win32_tests PROPERTIES
  FIXTURES_REQUIRED wine SKIP_RETURN_CODE 77 TIMEOUT 300)
