# Installs the build into a fresh prefix and checks that the window program,
# the command-line tool, the desktop entry and the icon are all there.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
# Only installs what is built already; it builds nothing.

file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(expected
  bin/leafwright
  bin/leafwright-convert
  share/applications/leafwright.desktop
  share/icons/hicolor/32x32/apps/leafwright.png)
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}\n${output}")
  endif()
endforeach()
foreach(program leafwright leafwright-convert)
  if(IS_DIRECTORY "${PREFIX}/bin/${program}")
    message(FATAL_ERROR "bin/${program} is a folder")
  endif()
  execute_process(COMMAND test -x "${PREFIX}/bin/${program}"
    RESULT_VARIABLE not_executable)
  if(not_executable)
    message(FATAL_ERROR "bin/${program} is not executable")
  endif()
endforeach()

file(STRINGS "${PREFIX}/share/applications/leafwright.desktop" entry)
# "Open with" hands the book to the window, which opens EPUBs, packages and
# manuals' pages and CHM books.
foreach(line "[Desktop Entry]" "Type=Application" "Exec=leafwright %f"
             "Icon=leafwright"
             "MimeType=application/epub+zip;application/oebps-package+xml;text/html;application/xhtml+xml;application/vnd.ms-htmlhelp;")
  list(FIND entry "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks the line ${line}")
  endif()
endforeach()

file(READ "${PREFIX}/share/icons/hicolor/32x32/apps/leafwright.png" header
  LIMIT 26 HEX)
# PNG signature, then IHDR: 32 x 32, 4 bits a pixel, indexed colours.
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 20 size_and_depth)
if(NOT signature STREQUAL "89504e470d0a1a0a"
   OR NOT size_and_depth STREQUAL "00000020000000200403")
  message(FATAL_ERROR "the icon is not a 32 x 32 16-colour PNG: ${header}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed and complete")
