#!/bin/sh
# The Windows window, leafwright.exe, under wine on an X server of its own
# (Xvfb), driven as a user would with xdotool.  One window takes every step:
#
#   1. it is started with a page chain ("leafwright.exe BOOK"); dragging
#      its frame's corner makes it larger, never smaller than the layout;
#      Alt+U leads to the author's box, where an author is typed; Save file
#      as (Alt+A) opens in the book's folder with the default name (the
#      author's and the title's) and the complete book's filter, and Enter
#      takes them; Alt+C
#      converts it (the remembered settings in the registry ask for the
#      complete book), the success box is answered, and the book has the
#      bytes that the Linux build's leafwright-convert --complete -a writes;
#   2. a file that is not the book it is named for is selected in the
#      system's open dialog (Alt+S, its path typed) and converted: the
#      message box comes up and is answered, nothing is written, and the
#      window goes on; the registry holds the folders of both dialogs and
#      the kind of book;
#   3. a large book is dropped on the window from a drag source (the Qt
#      window test's helper, built beside the Linux leafwright-convert; it
#      offers a copy, a move or a link, and proposes the move: the window
#      takes a copy), or where that helper is missing, selected in the open
#      dialog, saying so; it is converted (as the
#      complete book, which takes a while); its progress is seen in the
#      window's caption; closing the window (Alt+F4) asks, and No keeps it
#      converting; Alt+N cancels it, and nothing is left behind;
#   4. Alt+F4 closes the window and the program ends with status 0; the
#      window's controls are read as assistive technology reads them
#      (win32_tests.exe's window tests, on this X server);
#      started again with the page chain and the plain book remembered,
#      its first open dialog opens in the book's folder (the cover's name
#      alone finds it); Save file as keeps the filter "Only HTML files"
#      and takes "garden.html" typed, then the default name, each as it
#      is, never with ".htm" added; both books are written so, and the
#      success box is shown (windows-success.png);
#   5. started again with the large book, which Alt+C converts, it ends
#      with the session (wineboot --end-session, as a logoff) and leaves
#      nothing behind.
#
# wine runs in a prefix of its own (its server and desktop belong to this X
# server), whose windows wine frames itself (no window manager is needed).
#
#   sh xdotool_win32_test.sh WINEPREFIX LEAFWRIGHT.exe LINUX_CONVERT SOURCE_DIR WORK_DIR
#
# Ends with 0 when all went as it should, 77 when it cannot run here (no
# Xvfb, xvfb-run or xdotool, an X server that cannot start, wine that cannot
# start, or no Linux leafwright-convert to compare with), saying why; 1
# otherwise.  With LEAFWRIGHT_SCREENSHOTS=FOLDER it also saves
# windows-window.png, windows-progress.png, windows-message.png and
# windows-success.png there
# (ImageMagick's import).
set -u
prefix=$1 leafwright=$2 linux=$3 source=$4 work=$5
wine_run="$source/tools/wine-run.sh"
drag_source="$(dirname "$linux")/leafwright_window_test_helper"

if [ -z "${LEAFWRIGHT_XDOTOOL_INNER:-}" ]; then
  if [ -z "$linux" ] || [ ! -x "$linux" ]; then
    echo "SKIP: no Linux leafwright-convert to compare with (\"$linux\")"
    exit 77
  fi
  for tool in Xvfb xvfb-run xdotool; do
    if ! command -v "$tool" > /dev/null 2>&1; then
      echo "SKIP: $tool is not installed, so the Windows window is not tried"
      exit 77
    fi
  done
  if ! xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" true \
      > /dev/null 2>&1; then
    echo "SKIP: Xvfb cannot start here, so the Windows window is not tried"
    exit 77
  fi
  LEAFWRIGHT_XDOTOOL_INNER=1 exec xvfb-run -a \
    -s "-screen 0 1280x1024x24 -nolisten tcp" sh "$0" "$@"
fi

started_at=$(date +%s)
rm -rf "$work"
mkdir -p "$work"
window_pid=""
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2> /dev/null
  sh "$wine_run" "$prefix" --stop
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  if [ -n "${LEAFWRIGHT_SCREENSHOTS:-}" ]; then
    import -window root "$LEAFWRIGHT_SCREENSHOTS/windows-failure.png"
  fi
  exit 1
}

# Saves the screen where the main window stands (with any box over it) as
# $1, when screenshots are asked for.
screenshot() {
  [ -n "${LEAFWRIGHT_SCREENSHOTS:-}" ] || return 0
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" \
    "$LEAFWRIGHT_SCREENSHOTS/$1"
}

# A path as Windows programs see it under wine: drive Z: is the root.
windows_path() {
  printf 'Z:%s' "$1" | tr '/' '\\'
}

# The visible windows named exactly $1.
windows_named() {
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null); do
    [ "$(xdotool getwindowname "$id" 2> /dev/null)" = "$1" ] && echo "$id"
  done
}

# Waits up to $1 seconds for a visible window named exactly $2, other than
# the main window; prints its id.
window_named() {
  tries=$(($1 * 10))
  while [ "$tries" -gt 0 ]; do
    id=$(windows_named "$2" | grep -v -x "${window:-none}" | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# Waits up to $1 seconds until window $2 has gone.
gone_within() {
  tries=$(($1 * 10))
  while xdotool getwindowname "$2" > /dev/null 2>&1 &&
      [ -n "$(xdotool search --onlyvisible --name . 2> /dev/null | grep -x "$2")" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
  return 0
}

# Clicks an empty spot of window $1 (inside its frame, near its lower left
# corner) so that it takes the keyboard.
activate() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + 12)) $((Y + HEIGHT - 10)) click 1
  sleep 0.3
}

# Clicks the last button of box $1, at its lower right corner: OK, or No
# for a question.  (A click, not a key: the keyboard of a box that wine
# shows without a window manager may stay with the window below it.)
press_last_button() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH - 45)) $((Y + HEIGHT - 20)) click 1
}

# The message box that comes up is answered with OK, after saving it as $1
# when screenshots are asked for.
answer_box() {
  box=$(window_named 60 Leafwright) || fail "no message box came up"
  sleep 0.5
  [ -n "$1" ] && screenshot "$1"
  press_last_button "$box"
  gone_within 10 "$box" || fail "the message box did not go"
}

# Starts leafwright.exe with book $1 and waits for its window (it shows
# within a minute, or the test fails saying $2); sets window_pid and window.
start_window() {
  sh "$wine_run" "$prefix" "$leafwright" "$(windows_path "$1")" &
  window_pid=$!
  window=""
  window=$(window_named 60 Leafwright) || fail "the window did not show$2"
  sleep 0.5
}

# Types $1 into the system's open dialog (Alt+S) and takes it; fails with
# $2 when the dialog does not go.
type_in_open_dialog() {
  activate "$window"
  xdotool key alt+s
  dialog=$(window_named 30 Open) || fail "the open dialog did not come up"
  sleep 0.5
  activate "$dialog"
  # The file name box has the keyboard; the name it shows (the book chosen
  # before) is replaced.
  xdotool key End shift+Home
  xdotool type --delay 10 "$1"
  sleep 0.2
  xdotool key Return
  gone_within 10 "$dialog" || fail "$2"
  sleep 0.3
}

# Selects file $1 in the system's open dialog, its path typed.
select_in_open_dialog() {
  type_in_open_dialog "$(windows_path "$1")" "the open dialog did not take $1"
}

# Waits up to a minute for the large book's progress in the window's
# caption.
progress_seen() {
  title=""
  tries=600
  while [ "$tries" -gt 0 ]; do
    title=$(xdotool getwindowname "$window" 2> /dev/null)
    case "$title" in *" of 2400 documents"*) break ;; esac
    sleep 0.1
    tries=$((tries - 1))
  done
  case "$title" in
    *" of 2400 documents"*) echo "progress seen: $title" ;;
    *) fail "no progress was seen (caption: $title)" ;;
  esac
}

# Fails when anything but the large book's own files stands in its folder.
nothing_left_by() {
  left=$(ls -A "$large" | grep -v -e '^c[0-9]*\.html$' -e '^book\.opf$')
  [ -z "$left" ] || fail "$1 left: $left"
}

# Waits up to ten seconds for the window program to end (after $1); sets
# status to its exit status.
program_ends() {
  tries=100
  while kill -0 "$window_pid" 2> /dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the program did not end after $1"
    sleep 0.1
  done
  wait "$window_pid"
  status=$?
  window_pid=""
}

# The window is there, at rest (its caption without progress) within ten
# seconds.
# Drags the corner of window $1's frame by $2, $3 pixels; prints its new
# WIDTHxHEIGHT.
drag_corner() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH - 2)) $((Y + HEIGHT - 2))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5; do
    xdotool mousemove $((X + WIDTH - 2 + $2 * step / 5)) \
      $((Y + HEIGHT - 2 + $3 * step / 5))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${WIDTH}x${HEIGHT}"
}

# Drops file $1 on the main window from the drag source, which offers a
# copy, a move or a link and proposes the move.
drop_on_window() {
  "$drag_source" drag "$1" > "$work/drag.out" 2> "$work/drag.err" &
  source_pid=$!
  source_window=$(window_named 20 'leafwright drag source') ||
    fail "the drag source did not show"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$source_window")"
  from_x=$((X + WIDTH / 2)) from_y=$((Y + HEIGHT / 2))
  eval "$(xdotool getwindowgeometry --shell "$window")"
  to_x=$((X + WIDTH / 2)) to_y=$((Y + HEIGHT / 2))
  xdotool mousemove "$from_x" "$from_y"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((from_x + (to_x - from_x) * step / 10)) \
      $((from_y + (to_y - from_y) * step / 10))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  # The source ends a few seconds after the drop.
  wait "$source_pid"
  grep -q "dropped as copy" "$work/drag.out" ||
    fail "the window did not take the drop of $1 as a copy: $(cat "$work/drag.out" "$work/drag.err")"
}

still_running() {
  tries=100
  while [ "$(xdotool getwindowname "$window" 2> /dev/null)" != Leafwright ]; do
    kill -0 "$window_pid" 2> /dev/null || fail "the window program ended ($1)"
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the window went away or is still busy ($1)"
    sleep 0.1
  done
}

# The books.  The large one is large enough (some 170 MB in 2,400
# documents) that its complete book takes a good while even where wine is
# fast: the steps while it is joined must not find it done.
cp -R "$source/examples/chain" "$work/chain"
book="$work/chain/Ada Quill - The Lantern Keeper.html"
printf 'not a zip archive at all\n' > "$work/notes.epub"
large="$work/large"
mkdir -p "$large"
text=$(printf 'lorem ipsum dolor sit amet %.0s' $(seq 1 2500))
manifest="" spine=""
for number in $(seq 0 2399); do
  printf '<html><head><title>c%s</title></head>\n<body>\n<h1>Chapter %s</h1>\n<p>%s</p>\n</body></html>\n' \
    "$number" "$number" "$text" > "$large/c$number.html"
  manifest="$manifest<item id=\"c$number\" href=\"c$number.html\" media-type=\"application/xhtml+xml\"/>
"
  spine="$spine<itemref idref=\"c$number\"/>
"
done
printf '<?xml version="1.0"?>\n<package xmlns="http://www.idpf.org/2007/opf" version="2.0">\n<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>A Large Book</dc:title></metadata>\n<manifest>\n%s</manifest>\n<spine>\n%s</spine>\n</package>\n' \
  "$manifest" "$spine" > "$large/book.opf"

# wine, its server started for this X server.
sh "$wine_run" "$prefix" --stop
start_output=$(sh "$wine_run" "$prefix" --start 2>&1)
status=$?
if [ "$status" -eq 77 ]; then
  echo "SKIP: wine cannot start here, so the Windows window is not tried:" \
    "$start_output"
  exit 77
fi
[ "$status" -eq 0 ] || fail "wine did not start: $start_output"
# wine draws the windows' frames itself; the remembered settings ask for the
# complete book.
sh "$wine_run" "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' \
  /v Managed /d N /f > /dev/null 2>&1 || fail "wine's settings were refused"
sh "$wine_run" "$prefix" reg delete 'HKCU\Software\Leafwright' /f \
  > /dev/null 2>&1
sh "$wine_run" "$prefix" reg add 'HKCU\Software\Leafwright\book' \
  /v complete /d true /f > /dev/null 2>&1 || fail "the settings were refused"
echo "wine is ready after $(($(date +%s) - started_at)) s"

# 1. Started with a book; Alt+C converts it to the Linux build's bytes.
"$linux" --complete -a "Ada Quill" -o "$work/linux.html" "$work/chain/cover.html" \
  > /dev/null ||
  fail "the Linux leafwright-convert failed"
start_window "$work/chain/cover.html" ""
screenshot windows-window.png
eval "$(xdotool getwindowgeometry --shell "$window")"
laid_out_width=$WIDTH laid_out_height=$HEIGHT
size=$(drag_corner "$window" 200 120)
[ "${size%x*}" -ge $((laid_out_width + 100)) ] &&
  [ "${size#*x}" -ge $((laid_out_height + 60)) ] ||
  fail "the window was not made larger (${laid_out_width}x$laid_out_height, then $size)"
size=$(drag_corner "$window" -500 -400)
[ "$size" = "${laid_out_width}x$laid_out_height" ] ||
  fail "the window was made smaller than its layout ($size, not ${laid_out_width}x$laid_out_height)"
# Alt+U leads to the author's box (the cover names no author), where the
# author is typed.
activate "$window"
xdotool key alt+u
xdotool type --delay 10 "Ada Quill"
sleep 0.3
# Save file as (Alt+A) opens in the book's folder with the default name and
# the complete book's filter, which Enter takes as they are.
activate "$window"
xdotool key alt+a
dialog=$(window_named 30 Save) || fail "the save dialog did not come up"
sleep 0.5
activate "$dialog"
xdotool key Return
gone_within 10 "$dialog" || fail "the save dialog did not take its name"
still_running "after the save dialog"
activate "$window"
xdotool key alt+c
answer_box ""
[ -s "$book" ] || fail "the book was not written: $(ls "$work/chain")"
if ! cmp "$work/linux.html" "$book"; then
  fail "the window's book differs from leafwright-convert's (above: the first differing byte)"
fi
still_running "after the success box"
echo "step 1 passed: made larger, not smaller than its layout; the same bytes as leafwright-convert"

# 2. A wrong format: its message, nothing written, the window goes on.
select_in_open_dialog "$work/notes.epub"
activate "$window"
xdotool key alt+c
answer_box windows-message.png
[ ! -e "$work/notes.html" ] || fail "a wrong-format book left a file"
still_running "after the wrong format's message"
# The registry remembers the folders of the dialogs, and the kind of book.
remembered() {
  sh "$wine_run" "$prefix" reg query "HKCU\\Software\\Leafwright\\$1" /v "$2" 2>&1 |
    tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
[ "$(remembered dialogs open_folder)" = "$(windows_path "$work")" ] ||
  fail "the open dialog's folder was not remembered: $(remembered dialogs open_folder)"
[ "$(remembered dialogs save_folder)" = "$(windows_path "$work/chain")" ] ||
  fail "the save dialog's folder was not remembered: $(remembered dialogs save_folder)"
[ "$(remembered book complete)" = true ] ||
  fail "the complete book was not remembered: $(remembered book complete)"
echo "step 2 passed: the wrong format's message, and the window goes on"

# 3. The large book: progress is seen, then Cancel, and nothing is left.
if [ -x "$drag_source" ]; then
  drop_on_window "$large/book.opf"
else
  echo "The drop is not tried: no drag source at $drag_source (the Linux" \
    "build's leafwright_window_test_helper); the open dialog selects the book"
  select_in_open_dialog "$large/book.opf"
fi
activate "$window"
xdotool key alt+c
progress_seen
# A while into the book, for the picture.
[ -n "${LEAFWRIGHT_SCREENSHOTS:-}" ] && sleep 1
screenshot windows-progress.png
# Closing the window meanwhile asks; No keeps the window and the
# conversion.
xdotool key alt+F4
question=$(window_named 30 Leafwright) || fail "closing during a conversion did not ask"
sleep 0.3
press_last_button "$question"
gone_within 10 "$question" || fail "the question did not go"
case "$(xdotool getwindowname "$window" 2> /dev/null)" in
  *" of 2400 documents"*) ;;
  *) fail "No to closing did not keep the conversion going" ;;
esac
# Cancel has the keyboard again; Alt+N is its shortcut.
activate "$window"
xdotool key alt+n
tries=600
while [ "$(xdotool getwindowname "$window" 2> /dev/null)" != Leafwright ]; do
  tries=$((tries - 1))
  [ "$tries" -gt 0 ] || fail "the conversion did not stop after Cancel"
  sleep 0.1
done
sleep 0.5
[ -z "$(windows_named Leafwright | grep -v -x "$window")" ] ||
  fail "a cancelled conversion showed a message"
nothing_left_by "a cancelled conversion"
still_running "after Cancel"
echo "step 3 passed: a dropped book's progress, Cancel, nothing left"

# 4. Alt+F4 closes the window; the program ends with status 0.
activate "$window"
xdotool key alt+F4
program_ends Alt+F4
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "step 4 passed: Alt+F4 ends the program"

# 4a. The window's controls as assistive technology reads them (the
# tests of win32_tests.exe that need a desktop, beside leafwright.exe).
window_tests="$(dirname "$leafwright")/win32_tests.exe"
if [ -f "$window_tests" ]; then
  sh "$wine_run" "$prefix" "$window_tests" --gtest_filter='FrameWindowTest.*' \
    > "$work/window_tests.out" 2>&1 ||
    fail "the window's controls are not read as they should be: $(cat "$work/window_tests.out")"
  grep -q "PASSED.* 2 tests" "$work/window_tests.out" &&
    ! grep -q SKIPPED "$work/window_tests.out" ||
    fail "the window's controls were not read: $(cat "$work/window_tests.out")"
  echo "step 4a passed: each box named by the label before it, every control named"
else
  echo "step 4a is not tried: no $window_tests"
fi

# 4b. Started again, the plain book remembered: the open dialog first
# opens in the folder of the book named at start, and the save dialog
# keeps the extension of a name that has one.
sh "$wine_run" "$prefix" reg add 'HKCU\Software\Leafwright\book' \
  /v complete /d false /f > /dev/null 2>&1 || fail "the settings were refused"
start_window "$work/chain/cover.html" " again"
# The cover's name alone finds it there.
type_in_open_dialog cover.html \
  "the open dialog did not open in the folder of the book named at start"
# Saves the book as the name typed ($1; empty: the one proposed) and
# checks that it was written as $2, and not with ".htm" added.
save_as_typed() {
  activate "$window"
  xdotool key alt+a
  dialog=$(window_named 30 Save) || fail "the save dialog did not come up"
  sleep 0.5
  activate "$dialog"
  if [ -n "$1" ]; then
    xdotool key End shift+Home
    xdotool type --delay 10 "$1"
  fi
  xdotool key Return
  gone_within 10 "$dialog" || fail "the save dialog did not take ${1:-its name}"
  still_running "after the save dialog"
  activate "$window"
  xdotool key alt+c
  answer_box "$3"
  [ -s "$work/chain/$2" ] ||
    fail "the book was not saved as $2: $(ls "$work/chain")"
  [ ! -e "$work/chain/$2.htm" ] || fail "the book was saved as $2.htm"
  still_running "after the success box"
}
save_as_typed garden.html garden.html ""
save_as_typed "" "The Lantern Keeper.html" windows-success.png
activate "$window"
xdotool key alt+F4
program_ends Alt+F4
sh "$wine_run" "$prefix" reg add 'HKCU\Software\Leafwright\book' \
  /v complete /d true /f > /dev/null 2>&1 || fail "the settings were refused"
echo "step 4b passed: the open dialog in the named book's folder; names saved as typed"

# 5. The session ends (a logoff) while the large book is joined: the
# program goes, and leaves nothing behind.
start_window "$large/book.opf" " with the large book"
activate "$window"
xdotool key alt+c
progress_seen
# The book being joined stands in its folder as a hidden temporary file.
ls -A "$large" | grep -q '^\.leafwright-' ||
  fail "no temporary output while the book is joined: $(ls -A "$large" | grep -v '^c[0-9]*\.html$')"
sh "$wine_run" "$prefix" wineboot --end-session > /dev/null 2>&1
program_ends "the session's end"
nothing_left_by "a conversion the session's end stopped"
rm -rf "$large"  # some 170 MB
echo "step 5 passed: the session's end stops the conversion, nothing left"
echo "all steps passed in $(($(date +%s) - started_at)) s"
exit 0
