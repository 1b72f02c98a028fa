#!/bin/sh
# Runs a Windows program of the build under wine, in the build's own wine
# prefix, and starts or stops that prefix's wine server around a test run.
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]  runs the program
#   wine-run.sh PREFIX --start   makes the prefix if missing, keeps a server
#   wine-run.sh PREFIX --stop    ends the prefix's server
# A server started once serves every run after it, which then takes a
# fraction of a second instead of seconds.  Where wine cannot start, --start
# says why and leaves a note in the prefix's folder; every run after it
# repeats the reason and exits 77, which the tests take as skipped.
prefix=$1
shift
note="$prefix.cannot-start"
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko installer on a new prefix: console programs need neither.
# No menu entries on this machine for the shortcuts a Windows program makes.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# wine turns arguments and file names from the locale's character set into
# UTF-16: UTF-8, whatever the caller's locale.
export LC_ALL=C.UTF-8

wine=$(command -v wine64 2> /dev/null)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
server=$(command -v wineserver 2> /dev/null)
[ -z "$server" ] && [ -x /usr/lib/wine/wineserver ] && server=/usr/lib/wine/wineserver

cannot_start() {
  echo "Skipped: wine cannot start here, so the Windows programs are not run: $*"
  exit 77
}

case "$1" in
  --start)
    rm -f "$note"
    if [ -z "$wine" ] || [ -z "$server" ]; then
      echo "wine64 is not installed (tools/install-deps.sh windows installs it)" > "$note"
      cannot_start "$(cat "$note")"
    fi
    mkdir -p "$prefix"
    # The server stays a minute after its last program ends; where one runs
    # already (another run of the tests), that one serves.
    "$server" -p60 > "$prefix.log" 2>&1
    if ! "$wine" wineboot --init >> "$prefix.log" 2>&1; then
      echo "wine fails to start a program ($(tail -n 1 "$prefix.log"))" > "$note"
      cannot_start "$(cat "$note")"
    fi
    echo "wine is ready in $prefix"
    exit 0
    ;;
  --stop)
    [ -n "$server" ] && [ -d "$prefix" ] && "$server" -k 2> /dev/null
    exit 0
    ;;
esac

[ -f "$note" ] && cannot_start "$(cat "$note")"
[ -z "$wine" ] && cannot_start "wine64 is not installed"
exec "$wine" "$@"
