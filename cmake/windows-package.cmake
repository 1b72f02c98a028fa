# build-win/Leafwright-VERSION-win64.zip: the Windows programs (the window,
# leafwright.exe, and the command line, leafwright-convert.exe), a README for
# Windows users and the licences of every library inside the programs.  The
# licences of expat, libzip, chmlib and gumbo come with their sources
# (tools/windows-libraries.sh); zlib's, the GCC runtime's (libstdc++ and
# libgcc, with the GCC Runtime Library Exception) and mingw-w64's (its C
# runtime start-up code and winpthreads) are Debian's copyright files of the
# packages that hold them.
set(LEAFWRIGHT_ZIP_NAME Leafwright-${PROJECT_VERSION}-win64)
set(LEAFWRIGHT_ZIP ${CMAKE_BINARY_DIR}/${LEAFWRIGHT_ZIP_NAME}.zip)
set(stage ${CMAKE_BINARY_DIR}/zip/${LEAFWRIGHT_ZIP_NAME})
set(built_licences ${LEAFWRIGHT_WINDOWS_LIBRARIES}/licences)
set(licences
  ${built_licences}/expat.txt
  ${built_licences}/libzip.txt
  ${built_licences}/chmlib.txt
  ${built_licences}/gumbo.txt)
set(debian_licences
  "libz-mingw-w64-dev zlib"
  "gcc-mingw-w64-x86-64-posix-runtime gcc-runtime"
  "mingw-w64-x86-64-dev mingw-w64-runtime")
set(copy_licences)
foreach(pair IN LISTS debian_licences)
  separate_arguments(pair)
  list(GET pair 0 package)
  list(GET pair 1 name)
  list(APPEND licences /usr/share/doc/${package}/copyright)
  list(APPEND copy_licences COMMAND ${CMAKE_COMMAND} -E copy
    /usr/share/doc/${package}/copyright ${stage}/licences/${name}.txt)
endforeach()

# The README in Windows' line endings, with this version.
configure_file(${CMAKE_SOURCE_DIR}/docs/windows-readme.txt
  ${CMAKE_BINARY_DIR}/zip/README.txt @ONLY NEWLINE_STYLE CRLF)

add_custom_command(OUTPUT ${LEAFWRIGHT_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${LEAFWRIGHT_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licences
  COMMAND ${CMAKE_STRIP} -o ${stage}/leafwright.exe $<TARGET_FILE:leafwright>
  COMMAND ${CMAKE_STRIP} -o ${stage}/leafwright-convert.exe
    $<TARGET_FILE:leafwright-convert>
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/zip/README.txt ${stage}/
  COMMAND ${CMAKE_COMMAND} -E copy ${built_licences}/expat.txt
    ${built_licences}/libzip.txt
  ${built_licences}/chmlib.txt ${built_licences}/gumbo.txt ${stage}/licences/
  ${copy_licences}
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/common-licenses/GPL-3
    ${stage}/licences/GPL-3.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
    ${CMAKE_COMMAND} -E tar cf ${LEAFWRIGHT_ZIP} --format=zip
    ${LEAFWRIGHT_ZIP_NAME}
  DEPENDS leafwright leafwright-convert ${CMAKE_BINARY_DIR}/zip/README.txt
    ${licences}
  COMMENT "Packing ${LEAFWRIGHT_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${LEAFWRIGHT_ZIP})

# build-win/Leafwright-VERSION-setup.exe: the zip's files, installed for the
# user alone with a Start menu shortcut, "Open with" entries and an
# uninstaller (packaging/leafwright.nsi, made with NSIS's makensis; warnings
# fail the build).
find_program(LEAFWRIGHT_MAKENSIS makensis REQUIRED)
set(LEAFWRIGHT_SETUP ${CMAKE_BINARY_DIR}/Leafwright-${PROJECT_VERSION}-setup.exe)
set(nsis_script ${CMAKE_SOURCE_DIR}/packaging/leafwright.nsi)
add_custom_command(OUTPUT ${LEAFWRIGHT_SETUP}
  COMMAND ${LEAFWRIGHT_MAKENSIS} -V2 -WX
    -DVERSION=${PROJECT_VERSION} -DVERSION_QUAD=${PROJECT_VERSION}.0
    -DSTAGE=${stage} -DICON=${CMAKE_BINARY_DIR}/win32/leafwright.ico
    -DOUTFILE=${LEAFWRIGHT_SETUP} ${nsis_script}
  DEPENDS ${LEAFWRIGHT_ZIP} ${nsis_script}
  COMMENT "Making Leafwright-${PROJECT_VERSION}-setup.exe"
  VERBATIM)
add_custom_target(windows_installer ALL DEPENDS ${LEAFWRIGHT_SETUP})

if(CMAKE_CROSSCOMPILING)
  # The installer under wine: installed, used and removed without a trace.
  add_test(NAME windows_installer
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/packaging/windows_installer_test.sh
      ${LEAFWRIGHT_WINEPREFIX} ${LEAFWRIGHT_SETUP} ${PROJECT_VERSION}
      "${LEAFWRIGHT_LINUX_CONVERT}" ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/windows_installer_test)
  set_tests_properties(windows_installer PROPERTIES
    FIXTURES_REQUIRED wine SKIP_RETURN_CODE 77 TIMEOUT 600)
  # The names and version resources show the project's version.
  add_test(NAME windows_versions
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/packaging/windows_version_test.sh
      ${PROJECT_VERSION} ${CMAKE_BINARY_DIR} ${CMAKE_RC_COMPILER}
      ${LEAFWRIGHT_WINEPREFIX} ${CMAKE_SOURCE_DIR})
  set_tests_properties(windows_versions PROPERTIES
    FIXTURES_REQUIRED wine SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
