#!/bin/sh
# Builds the libraries of the Windows programs, as static libraries for
# 64-bit Windows, into BUILD/libraries:
#   expat and libzip  from Debian's source packages, with Debian's patches;
#   chmlib            from Debian's source package, built by
#                     cmake/chmlib (its Windows side with UTF-16 paths);
#   gumbo             from the gumbo-parser folder of Debian's ruby-nokogiri
#                     source package, patched by cmake/gumbo/allocator.patch;
#   GoogleTest        from the sources that libgtest-dev installs.
# zlib is Debian's libz-mingw-w64-dev.  The source packages are fetched with
# `apt-get source` into BUILD/sources and checked against the SHA-256 sums
# below; nothing is built from a file whose sum differs.  What is fetched
# stays there, and a library already built is not built again.
#   tools/windows-libraries.sh BUILD
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
sources=$build/sources
prefix=$build/libraries
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-2}
launcher=${CMAKE_C_COMPILER_LAUNCHER:-${CMAKE_CXX_COMPILER_LAUNCHER:-}}

expat_version=2.5.0-1+deb12u2
expat_sums="
6fc87dbd01f49999ed368cfb37c08d35e41348dda2281d60642f3aa14cb77e32  expat_2.5.0-1+deb12u2.dsc
ab00ee05c7067fd10a35c5d2a4922ebba746ddd50ff83b79c828da17bbdf1757  expat_2.5.0.orig.tar.gz
7e29f5db5067e55193540089ed0f3ec9676704cf79dcea81a9bfb9f49435ae53  expat_2.5.0-1+deb12u2.debian.tar.xz"
libzip_version=1.7.3-1
libzip_sums="
2b905c3e6277bb4ae62c4464c5c7bbbd6661715d5b3c0f94523c34df6d1f4d1e  libzip_1.7.3-1.dsc
a60473ffdb7b4260c08bfa19c2ccea0438edac11193c3afbbb1f17fbcf6c6132  libzip_1.7.3.orig.tar.xz
40e53fe29b6572f6a7e68d274e759487a72d44a8cb46bf4483f990b9b5683cae  libzip_1.7.3-1.debian.tar.xz"
chmlib_version=2:0.40a-8
chmlib_sums="
346f00bcb22166c6ff46ebffdb1ee3e5b5943b9e928d7024aa00157fe6a99d70  chmlib_0.40a-8.dsc
f85ae46948bac63f793066945f850c8663be1518b690a9af9e1d6ba507979064  chmlib_0.40a.orig.tar.gz
4562bbc3e5e6bc9b922b318f2ae7b0a86e0c42a6d810c36789381f9957d19b41  chmlib_0.40a-8.debian.tar.xz"
nokogiri_version=1.13.10+dfsg-2
nokogiri_sums="
fa72a6d5f543e199b0f5658694c9a3e0cc3b8f38e4fa84923e558003a809800c  ruby-nokogiri_1.13.10+dfsg-2.dsc
98e920d292f48904e63eca9fa8c42204f320cbfd82c080e31377cdcc22adddeb  ruby-nokogiri_1.13.10+dfsg.orig.tar.xz
0558b06ca476af44336b7fda38fbf4c3e0fdc5cfb270242c4f11739ee94651fe  ruby-nokogiri_1.13.10+dfsg-2.debian.tar.xz"

# fetch PACKAGE VERSION SUMS: the source package's files in $sources, each
# with its pinned sum; fetched only when one is missing or differs.
fetch() {
  mkdir -p "$sources"
  printf '%s\n' "$3" | sed '/^$/d' > "$sources/$1.sha256"
  if (cd "$sources" && sha256sum --quiet --status -c "$1.sha256"); then
    return 0
  fi
  echo "Fetching Debian's source package $1 $2"
  if ! (cd "$sources" && apt-get source --download-only -qq "$1=$2" > /dev/null); then
    echo "Cannot fetch $1 $2 with apt-get source: is a deb-src line set" \
      "(tools/install-deps.sh windows adds one), and does Debian still serve" \
      "this version?" >&2
    exit 1
  fi
  if ! (cd "$sources" && sha256sum --quiet -c "$1.sha256"); then
    echo "$1 $2: the fetched files differ from their pinned SHA-256 sums;" \
      "nothing is built from them" >&2
    exit 1
  fi
}

# unpack PACKAGE VERSION: a fresh copy of the package's source in
# $sources/PACKAGE, Debian's patches applied.  The files were checked above.
unpack() {
  rm -rf "$sources/$1"
  (cd "$sources" && dpkg-source --no-check -x "$1_$2.dsc" "$1" > /dev/null)
}

# built NAME VERSION: whether NAME at VERSION is already in $prefix.
built() { [ -f "$prefix/.built-$1-$2" ]; }
mark_built() { touch "$prefix/.built-$1-$2"; }

# cmake_install NAME SOURCE_DIR CMAKE_ARGUMENTS...: configures, builds and
# installs one library into $prefix with the Windows toolchain.
cmake_install() {
  name=$1 source=$2
  shift 2
  rm -rf "$build/libraries-build/$name"
  cmake -S "$source" -B "$build/libraries-build/$name" \
    --toolchain "$toolchain" -DLEAFWRIGHT_WINDOWS_LIBRARIES="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
    ${launcher:+-DCMAKE_C_COMPILER_LAUNCHER=$launcher} \
    ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher} \
    "$@" > "$build/libraries-build/$name.log" 2>&1 &&
  cmake --build "$build/libraries-build/$name" -j "$jobs" \
    >> "$build/libraries-build/$name.log" 2>&1 &&
  cmake --install "$build/libraries-build/$name" \
    >> "$build/libraries-build/$name.log" 2>&1 || {
    echo "Building $name for Windows failed; see $build/libraries-build/$name.log" >&2
    exit 1
  }
}

mkdir -p "$prefix/licences" "$build/libraries-build"

if ! built expat "$expat_version"; then
  fetch expat "$expat_version" "$expat_sums"
  unpack expat "$expat_version"
  # Debian builds expat with autotools, whose configuration defines XML_DTD
  # and XML_NS as 1, and its patches test `XML_DTD == 1`: CMake's template
  # gives them the same value.
  sed -i 's/^#cmakedefine \(XML_DTD\|XML_NS\)$/#cmakedefine \1 1/' \
    "$sources/expat/expat/expat_config.h.cmake"
  echo "Building expat $expat_version for Windows"
  cmake_install expat "$sources/expat/expat" -DEXPAT_SHARED_LIBS=OFF \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
    -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF
  cp "$sources/expat/expat/COPYING" "$prefix/licences/expat.txt"
  mark_built expat "$expat_version"
fi

if ! built libzip "$libzip_version"; then
  fetch libzip "$libzip_version" "$libzip_sums"
  unpack libzip "$libzip_version"
  echo "Building libzip $libzip_version for Windows"
  # Deflated and stored entries only: the methods an EPUB may use.
  cmake_install libzip "$sources/libzip" \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF \
    -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  cp "$sources/libzip/LICENSE" "$prefix/licences/libzip.txt"
  mark_built libzip "$libzip_version"
fi

if ! built gumbo "$nokogiri_version"; then
  fetch ruby-nokogiri "$nokogiri_version" "$nokogiri_sums"
  unpack ruby-nokogiri "$nokogiri_version"
  echo "Building gumbo (ruby-nokogiri $nokogiri_version) for Windows"
  (cd "$sources/ruby-nokogiri" &&
    patch -s -p1 < "$root/cmake/gumbo/allocator.patch")
  cmake_install gumbo "$root/cmake/gumbo" \
    -DGUMBO_SOURCE_DIR="$sources/ruby-nokogiri/gumbo-parser"
  # The gumbo section of the licences of nokogiri's vendored libraries.
  awk '/^### /{inside = /gumbo/} inside' \
    "$sources/ruby-nokogiri/LICENSE-DEPENDENCIES.md" > "$prefix/licences/gumbo.txt"
  mark_built gumbo "$nokogiri_version"
fi

if ! built chmlib "${chmlib_version#*:}"; then
  fetch chmlib "$chmlib_version" "$chmlib_sums"
  # The files carry the version without its epoch.
  unpack chmlib "${chmlib_version#*:}"
  echo "Building chmlib $chmlib_version for Windows"
  cmake_install chmlib "$root/cmake/chmlib" \
    -DCHMLIB_SOURCE_DIR="$sources/chmlib"
  cp "$sources/chmlib/COPYING" "$prefix/licences/chmlib.txt"
  mark_built chmlib "${chmlib_version#*:}"
fi

gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev 2> /dev/null || echo unknown)
if ! built googletest "$gtest_version"; then
  echo "Building GoogleTest $gtest_version for Windows"
  cmake_install googletest /usr/src/googletest -DBUILD_GMOCK=OFF \
    -DINSTALL_GTEST=ON
  mark_built googletest "$gtest_version"
fi
