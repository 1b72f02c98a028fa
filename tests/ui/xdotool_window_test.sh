#!/bin/sh
# The real window under an X server of its own, driven as a user would with
# xdotool (no window manager is needed).  One window takes every step, each
# drop after the boxes of the steps before:
#
#   1. a page chain is dropped on the window from a drag source (a small Qt
#      program that drags the file's URL, as a file manager does) and
#      converted; the success box is answered and the book is where the
#      window said, named after the cover's title;
#   2. Save file as (Alt+A) takes the same name again: the dialog asks
#      whether to replace it, Alt+Y agrees, and Alt+C at once converts (the
#      window has the keyboard back) without asking again;
#   3. a file whose name is of no known kind is dropped: Convert does
#      nothing, no box comes up;
#   4. a file that is not the book it is named for is dropped and
#      converted: the message box comes up (and is answered) and the window
#      goes on;
#   5. a large book is dropped and converted; its progress is seen in the
#      window's title, Cancel is pressed, and nothing is left behind.
#
# Keys go to the focused window, never with --window: a box that goes at a
# key's press would leave that key held down in the X server (its release
# finds no window), and the held key would cancel every later drag and close
# every later box.
#
# The window's settings (a folder of its own) ask for the complete book, so
# that the large book takes some seconds.
#
#   sh xdotool_window_test.sh LEAFWRIGHT HELPER EXAMPLES
#
# Ends with 0 when all went as it should, 77 when no X server can be
# started (or Xvfb, xvfb-run or xdotool is missing), 1 otherwise.  With
# LEAFWRIGHT_SCREENSHOTS=FOLDER it also saves progress.png and
# message.png there (ImageMagick's import).
set -u
leafwright=$1
helper=$2
examples=$3

if [ -z "${LEAFWRIGHT_XDOTOOL_INNER:-}" ]; then
  for tool in Xvfb xvfb-run xdotool; do
    if ! command -v "$tool" > /dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  if ! xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" true \
      > /dev/null 2>&1; then
    echo "SKIP: Xvfb cannot start here"
    exit 77
  fi
  LEAFWRIGHT_XDOTOOL_INNER=1 exec xvfb-run -a \
    -s "-screen 0 1280x1024x24 -nolisten tcp" sh "$0" "$@"
fi

work=$(mktemp -d)
started=""
cleanup() {
  for pid in $started; do kill "$pid" 2> /dev/null; done
  for pid in $started; do wait "$pid" 2> /dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  if [ -n "${LEAFWRIGHT_SCREENSHOTS:-}" ]; then
    import -window root "$LEAFWRIGHT_SCREENSHOTS/failure.png"
  fi
  exit 1
}

# The visible windows named exactly $1 (xdotool's own search ignores case).
windows_named() {
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null); do
    [ "$(xdotool getwindowname "$id" 2> /dev/null)" = "$1" ] && echo "$id"
  done
}

# Waits up to $1 seconds for a visible window named exactly $2; prints its
# id.
window_named() {
  tries=$(($1 * 10))
  while [ "$tries" -gt 0 ]; do
    id=$(windows_named "$2" | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# Sets X, Y, WIDTH and HEIGHT of window $1.
geometry_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

# Drags file $1 from the drag source onto the window, at Convert's place;
# the source offers a copy, a move or a link, and proposes the move.
drop_on_window() {
  "$helper" drag "$1" > "$work/drag.out" 2> "$work/drag.err" &
  source_pid=$!
  started="$started $source_pid"
  window_named 20 'leafwright drag source' > /dev/null ||
    fail "the drag source did not show"
  sleep 0.5
  xdotool mousemove 80 50
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((80 + (target_x - 80) * step / 10)) \
      $((50 + (target_y - 50) * step / 10))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  tries=100
  while [ ! -s "$work/drag.out" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  # The source answers the window's questions a while, then ends.
  wait "$source_pid"
  grep -q dropped "$work/drag.out" ||
    fail "the window refused the drop of $1: $(cat "$work/drag.out" "$work/drag.err")"
  # The source proposes a move; the window takes a copy.
  grep -q "dropped as copy" "$work/drag.out" ||
    fail "the window took the drop of $1 $(cat "$work/drag.out")"
}

press_convert() {
  xdotool mousemove "$target_x" "$target_y" click 1
}

# The message boxes shown now: captioned as the window is, but not the
# window.
boxes() {
  windows_named Leafwright | grep -v -x "$window"
}

# Waits up to $1 seconds for a message box; prints its id.
box_within() {
  tries=$(($1 * 10))
  while [ "$tries" -gt 0 ]; do
    id=$(boxes | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# Gives window $1 the keyboard, as a click on it would.
focus() {
  xdotool windowfocus --sync "$1" 2> /dev/null || xdotool windowfocus "$1"
  sleep 0.2
}

# Answers the message box that comes up with Esc, after saving it as $1
# when screenshots are asked for.
answer_box() {
  box=$(box_within 60) || fail "no message box came up"
  sleep 0.3
  if [ -n "${LEAFWRIGHT_SCREENSHOTS:-}" ] && [ -n "$1" ]; then
    import -window "$box" "$LEAFWRIGHT_SCREENSHOTS/$1"
  fi
  # Esc, the box's escape button, to the box that has the keyboard: should
  # it reach the window instead, it does nothing there.
  focus "$box"
  xdotool key Escape
  tries=50
  while [ -n "$(boxes)" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the message box did not go"
    sleep 0.1
  done
}

# Starts the window with settings that ask for the complete book when $1
# is "complete"; sets window, target_x, target_y and cancel_x.
start_window() {
  export XDG_CONFIG_HOME="$work/config-$1"
  mkdir -p "$XDG_CONFIG_HOME/Leafwright"
  if [ "$1" = complete ]; then
    printf '[book]\ncomplete=true\n' > "$XDG_CONFIG_HOME/Leafwright/leafwright.conf"
  fi
  attempt=0
  while :; do
    "$leafwright" &
    window_pid=$!
    started="$started $window_pid"
    sleep 1
    # A window that could not reach the server (it resets when the last
    # window of a step has gone) has ended already: it is started again.
    kill -0 "$window_pid" 2> /dev/null && break
    attempt=$((attempt + 1))
    [ "$attempt" -lt 5 ] || fail "the window could not reach the X server"
  done
  window=$(window_named 30 Leafwright) || fail "the window did not show"
  geometry_of "$window"
  # Convert (and Cancel, right of the progress bar) stand at the bottom.
  target_x=$((X + 431))
  target_y=$((Y + 399))
  cancel_x=$((X + 776))
}

cp -R "$examples/chain" "$work/chain"
printf 'not a zip archive at all\n' > "$work/notes.epub"
printf 'a note\n' > "$work/notes.txt"
"$helper" make-book "$work/large" 1200 || fail "the large book was not written"

# A window whose settings ask for the complete book, so that the large book
# takes some seconds.
start_window complete

# 1. A dropped page chain, converted; its default name is the cover's title.
book="$work/chain/The Lantern Keeper.html"
drop_on_window "$work/chain/cover.html"
press_convert
answer_box success.png
[ -s "$book" ] || fail "the dropped book was not written: $(ls "$work/chain")"
window_named 5 Leafwright > /dev/null || fail "the window went away"

# 2. Save file as the same name: the dialog asks before it takes an
# existing file, and the window has the keyboard back afterwards.
printf 'the user agreed to replace this\n' > "$book"
focus "$window"
xdotool key alt+a
dialog=""
tries=100
while [ -z "$dialog" ] && [ "$tries" -gt 0 ]; do
  dialog=$(xdotool search --onlyvisible --name "^Save" 2> /dev/null | head -n 1)
  sleep 0.1
  tries=$((tries - 1))
done
[ -n "$dialog" ] || fail "the save dialog did not come up"
sleep 0.5
focus "$dialog"
xdotool key Return
question=""
tries=100
while [ -z "$question" ] && [ "$tries" -gt 0 ]; do
  for id in $(xdotool search --onlyvisible --name "." 2> /dev/null); do
    case "$id" in "$window"|"$dialog") continue ;; esac
    [ "$(xdotool getwindowname "$id" 2> /dev/null)" = "$(xdotool getwindowname "$dialog")" ] &&
      question=$id
  done
  sleep 0.1
  tries=$((tries - 1))
done
[ -n "$question" ] || fail "the save dialog did not ask before replacing"
sleep 0.3
focus "$question"
xdotool key alt+y
tries=50
while [ -n "$(xdotool search --onlyvisible --name "^Save" 2> /dev/null)" ]; do
  tries=$((tries - 1))
  [ "$tries" -gt 0 ] || fail "the save dialog did not go"
  sleep 0.1
done
sleep 0.5
# No click: the keys go wherever the keyboard is now.
xdotool key alt+c
answer_box ""
grep -q "<title>The Lantern Keeper</title>" "$book" ||
  fail "Alt+C after the save dialog did not convert: $(head -c 100 "$book")"

# 3. A name of no known kind: said at once, and Convert does nothing.
drop_on_window "$work/notes.txt"
press_convert
sleep 1
[ -z "$(boxes)" ] || fail "Convert of a file that is no book showed a box"

# 4. A file that is not the book it is named for: the message says why, the
# window goes on.
drop_on_window "$work/notes.epub"
press_convert
answer_box message.png
[ ! -e "$work/notes.html" ] || fail "a wrong-format book left a file"
window_named 5 Leafwright > /dev/null || fail "the window went away"

# 5. The large book: progress is seen, then Cancel.
drop_on_window "$work/large/book.opf"
press_convert
title=""
tries=300
while [ "$tries" -gt 0 ]; do
  title=$(xdotool getwindowname "$window")
  case "$title" in
    *" of 1200 documents"*) break ;;
  esac
  sleep 0.1
  tries=$((tries - 1))
done
case "$title" in
  *" of 1200 documents"*) echo "progress seen: $title" ;;
  *) fail "no progress was seen (title: $title)" ;;
esac
sleep 0.5
if [ -n "${LEAFWRIGHT_SCREENSHOTS:-}" ]; then
  import -window "$window" "$LEAFWRIGHT_SCREENSHOTS/progress.png"
fi
xdotool mousemove "$cancel_x" "$target_y" click 1
tries=300
while [ "$(xdotool getwindowname "$window")" != "Leafwright" ]; do
  tries=$((tries - 1))
  [ "$tries" -gt 0 ] || fail "the conversion did not stop after Cancel"
  sleep 0.1
done
left=$(ls -A "$work/large" | grep -v -e '^c[0-9]*\.html$' -e '^book\.opf$')
[ -z "$left" ] || fail "a cancelled conversion left: $left"
if [ -n "$(boxes)" ]; then
  fail "a cancelled conversion showed a message"
fi
echo "all steps passed"
exit 0
