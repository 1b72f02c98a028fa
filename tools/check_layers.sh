#!/bin/sh
# Fails when a file of the conversion library includes from a folder above
# its own.  The folders are layers, lowest first:
#   files/     includes nothing of ours
#   book/      files/
#   plain/     files/, book/, and the shared types in conversion/conversion.h
#   complete/  files/, book/, and conversion/conversion.h
#   conversion/ (the driver)  everything
# plain/ and complete/ are side by side: neither includes the other.  A
# sub-folder (complete/html/, complete/css/) is part of its folder's layer.
# Only files/ calls the system: a system header (unistd.h, fcntl.h, sys/...,
# windows.h, iconv.h, ...) included anywhere else in the library, or in the
# command line's leafwright_convert.cpp, fails too.  The library includes
# nothing but itself: no window of either kind.
#
# Above the library stand the window model and its two views:
#   window/    conversion/ and window/ only, and the C and C++ standard
#              headers: no toolkit (no Qt, no windows.h), no system header
#   ui/        (the Qt window) conversion/, window/, ui/
#   win32/     (the Win32 window) conversion/, window/, win32/
# Neither view includes the other.
# Usage: check_layers.sh [SOURCE_DIR]
cd "${1:-$(dirname "$0")/..}" || exit 2

allowed() {  # allowed LAYER INCLUDED_PATH
  case "$1:$2" in
    files:conversion/files/*) return 0 ;;
    book:conversion/files/* | book:conversion/book/*) return 0 ;;
    plain:conversion/files/* | plain:conversion/book/* | plain:conversion/plain/*) return 0 ;;
    complete:conversion/files/* | complete:conversion/book/* | complete:conversion/complete/*) return 0 ;;
    plain:conversion/conversion.h | complete:conversion/conversion.h) return 0 ;;
    top:conversion/*) return 0 ;;
  esac
  return 1
}

# The headers of the C and C++ standard libraries (but for signals) and of
# the libraries made for a job (expat, libzip, gumbo, chmlib) are fine anywhere; so
# is getopt.h, which both the C library and mingw-w64 have, for the command
# line's options.
is_system_header() {  # is_system_header HEADER
  case "$1" in
    csignal | signal.h) return 0 ;;
    assert.h | ctype.h | float.h | inttypes.h | limits.h | math.h | \
      stdarg.h | stddef.h | stdint.h | stdio.h | stdlib.h | string.h | \
      wchar.h | wctype.h) return 1 ;;
    getopt.h) return 1 ;;
    expat.h | zip.h | gumbo.h | chm_lib.h) return 1 ;;
    *.h) return 0 ;;
  esac
  return 1
}

status=0
for file in $(find conversion -type f \( -name '*.h' -o -name '*.cpp' \) | sort) leafwright_convert.cpp; do
  [ -f "$file" ] || continue
  case "$file" in conversion/files/*) continue ;; esac
  grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$file" |
    sed 's/^\([0-9]*\):.*<\(.*\)>.*/\1 \2/' > "${TMPDIR:-/tmp}/headers.$$"
  while read -r line header; do
    if is_system_header "$header"; then
      echo "$file:$line: includes <$header>: only conversion/files/ calls the system"
      status=1
    fi
  done < "${TMPDIR:-/tmp}/headers.$$"
  rm -f "${TMPDIR:-/tmp}/headers.$$"
done

for file in $(find conversion -type f \( -name '*.h' -o -name '*.cpp' \) | sort); do
  case "$file" in
    conversion/*/*) layer=$(echo "$file" | cut -d/ -f2) ;;
    *) layer=top ;;
  esac
  case "$layer" in
    files | book | plain | complete | top) ;;
    *) echo "$file: in a folder that is no layer: $layer"; status=1; continue ;;
  esac
  grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed 's/^\([0-9]*\):.*"\(.*\)".*/\1 \2/' > "${TMPDIR:-/tmp}/layers.$$"
  while read -r line included; do
    case "$included" in
      conversion/*) ;;
      window/* | ui/* | win32/*) echo "$file:$line: the conversion library includes \"$included\" of a window"; status=1; continue ;;
      *) echo "$file:$line: includes \"$included\", not named from the source root"; status=1; continue ;;
    esac
    if ! allowed "$layer" "$included"; then
      echo "$file:$line: the $layer layer includes \"$included\" from a layer above it or beside it"
      status=1
    fi
  done < "${TMPDIR:-/tmp}/layers.$$"
  rm -f "${TMPDIR:-/tmp}/layers.$$"
done
# The window model and the views over it.
window_allows() {  # window_allows FOLDER INCLUDED_PATH
  case "$1:$2" in
    window:conversion/* | window:window/*) return 0 ;;
    ui:conversion/* | ui:window/* | ui:ui/*) return 0 ;;
    win32:conversion/* | win32:window/* | win32:win32/*) return 0 ;;
  esac
  return 1
}

# A header of the C or C++ standard library: <vector>, <cstdio>, <string.h>.
is_standard_header() {  # is_standard_header HEADER
  case "$1" in
    */* | Q* | *[A-Z]*) return 1 ;;
    assert.h | ctype.h | float.h | inttypes.h | limits.h | math.h | \
      stdarg.h | stddef.h | stdint.h | stdio.h | stdlib.h | string.h | \
      wchar.h | wctype.h) return 0 ;;
    *.*) return 1 ;;
  esac
  return 0
}

for folder in window ui win32; do
  [ -d "$folder" ] || continue
  for file in $(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | sort); do
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
      sed 's/^\([0-9]*\):.*"\(.*\)".*/\1 \2/' > "${TMPDIR:-/tmp}/window.$$"
    while read -r line included; do
      if ! window_allows "$folder" "$included"; then
        echo "$file:$line: $folder/ includes \"$included\": not a folder it stands on"
        status=1
      fi
    done < "${TMPDIR:-/tmp}/window.$$"
    rm -f "${TMPDIR:-/tmp}/window.$$"
    [ "$folder" = window ] || continue
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$file" |
      sed 's/^\([0-9]*\):.*<\(.*\)>.*/\1 \2/' > "${TMPDIR:-/tmp}/window.$$"
    while read -r line header; do
      if ! is_standard_header "$header"; then
        echo "$file:$line: includes <$header>: the window model uses no toolkit and no system header"
        status=1
      fi
    done < "${TMPDIR:-/tmp}/window.$$"
    rm -f "${TMPDIR:-/tmp}/window.$$"
  done
done

[ "$status" -eq 0 ] &&
  echo "layers: every include runs downwards, only files/ calls the system, and the window model uses no toolkit"
exit "$status"
