# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the POSIX thread
# variant of GCC, which has std::thread), linking everything statically so
# that a program needs no DLL beside it.
#
#   cmake -S . -B build-win --toolchain cmake/mingw-w64-x86_64.cmake \
#     -DLEAFWRIGHT_WINDOWS_LIBRARIES=build-win/libraries
#
# LEAFWRIGHT_WINDOWS_LIBRARIES is where tools/windows-libraries.sh installed
# expat, libzip, gumbo and GoogleTest built for Windows; zlib comes from
# Debian's libz-mingw-w64-dev.  Programs built here run under wine (the
# tests' emulator, tools/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LEAFWRIGHT_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LEAFWRIGHT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LEAFWRIGHT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${LEAFWRIGHT_MINGW}-windres)

# Try-compiles see the toolchain's settings too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LEAFWRIGHT_WINDOWS_LIBRARIES)

set(CMAKE_FIND_ROOT_PATH /usr/${LEAFWRIGHT_MINGW})
if(LEAFWRIGHT_WINDOWS_LIBRARIES)
  get_filename_component(LEAFWRIGHT_WINDOWS_LIBRARIES
    "${LEAFWRIGHT_WINDOWS_LIBRARIES}" ABSOLUTE)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${LEAFWRIGHT_WINDOWS_LIBRARIES})
  set(ENV{PKG_CONFIG_LIBDIR}
    "${LEAFWRIGHT_WINDOWS_LIBRARIES}/lib/pkgconfig:/usr/${LEAFWRIGHT_MINGW}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/${LEAFWRIGHT_MINGW}/lib/pkgconfig")
endif()
# pkg-config's paths are the Windows libraries' own, not this machine's.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread go into every program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

