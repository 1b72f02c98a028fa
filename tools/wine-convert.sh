#!/bin/sh
# leafwright-convert.exe of the Windows build, run under wine as if it were a
# Linux program, for `make bench-windows` (bench_books runs it as the tool).
#   WINDOWS_BUILD=/abs/build-win wine-convert.sh [leafwright-convert options]
build=${WINDOWS_BUILD:-$(dirname "$0")/../build-win}
exec sh "$(dirname "$0")/wine-run.sh" "$build/wine" \
  "$build/leafwright-convert.exe" "$@"
