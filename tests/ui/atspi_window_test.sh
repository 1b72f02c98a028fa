#!/bin/sh
# The real window read as assistive technology reads it: the window runs on
# an X server of its own (Xvfb) with its accessibility on, in a D-Bus
# session of its own whose AT-SPI bus a Python reader (pyatspi) walks.
# Every control must be there with its name, its role and, where it acts,
# its description; each box is named by its label.
#
#   sh atspi_window_test.sh LEAFWRIGHT READER
#
# Ends with 0 when every control is read as it should be, 77 when Xvfb,
# xvfb-run, dbus-run-session, the AT-SPI bus or pyatspi is missing or
# cannot start here, 1 otherwise.
set -u
leafwright=$1
reader=$2
python=/usr/bin/python3

if [ -z "${LEAFWRIGHT_ATSPI_INNER:-}" ]; then
  for tool in Xvfb xvfb-run dbus-run-session "$python"; do
    if ! command -v "$tool" > /dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  if ! "$python" -c 'import pyatspi' > /dev/null 2>&1; then
    echo "SKIP: pyatspi (python3-pyatspi) is not installed"
    exit 77
  fi
  if ! xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" true \
      > /dev/null 2>&1; then
    echo "SKIP: Xvfb cannot start here"
    exit 77
  fi
  LEAFWRIGHT_ATSPI_INNER=1 exec xvfb-run -a \
    -s "-screen 0 1280x1024x24 -nolisten tcp" \
    dbus-run-session -- sh "$0" "$@"
fi

work=$(mktemp -d)
window_pid=""
cleanup() {
  if [ -n "$window_pid" ]; then
    kill "$window_pid" 2> /dev/null
    wait "$window_pid" 2> /dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Settings of its own, and a book named at start, so that both boxes say
# something.
mkdir -p "$work/config" "$work/book"
printf '<html><head><title>Lamp</title></head><body></body></html>' \
  > "$work/book/cover.html"
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
  "$leafwright" "$work/book/cover.html" > "$work/window.out" 2>&1 &
window_pid=$!

"$python" "$reader" "$window_pid"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "The window said:"
  cat "$work/window.out"
fi
exit "$status"
