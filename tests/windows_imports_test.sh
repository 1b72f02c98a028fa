#!/bin/sh
# The Windows programs need no DLL beside them: every DLL they import is one
# that Windows itself has (no libstdc++, libgcc, winpthread, expat, libzip,
# zlib or gumbo DLL).  The window needs the system's user interface DLLs too
# (user32, gdi32, comctl32, shell32, shlwapi, ole32).
#   windows_imports_test.sh OBJDUMP PROGRAM.exe...
objdump=$1
shift
failures=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [ -z "$imports" ]; then
    echo "FAILED $program: objdump lists no imports"
    failures=$((failures + 1))
    continue
  fi
  foreign=$(printf '%s\n' "$imports" | tr 'A-Z' 'a-z' | grep -v -x -E \
    'kernel32\.dll|msvcrt\.dll|ucrtbase\.dll|api-ms-win-[a-z0-9-]+\.dll|advapi32\.dll|shell32\.dll|user32\.dll|bcrypt\.dll|ntdll\.dll|ole32\.dll|ws2_32\.dll|psapi\.dll|gdi32\.dll|comctl32\.dll|shlwapi\.dll')
  if [ -n "$foreign" ]; then
    echo "FAILED $program imports DLLs that Windows does not have:" $foreign
    failures=$((failures + 1))
  else
    echo "ok $(basename "$program"):" $imports
  fi
done
[ "$failures" -eq 0 ]
