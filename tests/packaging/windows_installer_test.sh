#!/bin/sh
# The Windows installer under wine, in the build's wine prefix: a silent
# install puts the programs into %LOCALAPPDATA%\Programs\Leafwright with a
# Start menu shortcut, an "Apps & features" entry and "Open with" entries
# that take no kind of book's default; the installed leafwright-convert.exe
# joins a sample to the Linux program's bytes; a silent uninstall leaves no
# file, folder, shortcut or registry key of Leafwright's, leaves another
# program's default and "Open with" entry as they were, and keeps the
# window's settings unless /REMOVESETTINGS asks to remove them.
#   windows_installer_test.sh WINEPREFIX SETUP.exe VERSION LINUX_CONVERT SOURCE_DIR WORK_DIR
prefix=$1 setup=$2 version=$3 linux=$4 source=$5 work=$6
wine_run="$source/tools/wine-run.sh"
failures=0
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }
wine() { sh "$wine_run" "$prefix" "$@"; }

if [ -z "$linux" ] || [ ! -x "$linux" ]; then
  echo "Skipped: no Linux leafwright-convert to compare with (\"$linux\";" \
    "make test builds it and names it with -DLEAFWRIGHT_LINUX_CONVERT)"
  exit 77
fi
wine cmd /c exit > /dev/null 2>&1
[ $? -eq 77 ] && exec sh "$wine_run" "$prefix" cmd /c exit
rm -rf "$work"
mkdir -p "$work"

# A folder of Windows' as a path here.
unix_path() { wine winepath -u "$1" 2> /dev/null | tr -d '\r'; }
windows_variable() { wine cmd /c echo "%$1%" 2> /dev/null | tr -d '\r'; }
local_app_data=$(windows_variable LOCALAPPDATA)
folder=$(unix_path "$local_app_data\\Programs\\Leafwright")
shortcut=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Leafwright.lnk")
if [ -z "$folder" ] || [ -z "$shortcut" ]; then
  echo "FAILED: wine names no folder for LOCALAPPDATA or APPDATA"
  exit 1
fi

classes='HKCU\Software\Classes'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Leafwright'
# What the user's registry holds of the keys an install touches: each key
# that holds a value, with its values (an empty key holds nothing of anyone's).
registry_state() {  # registry_state FILE
  : > "$1"
  for key in "$classes" 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'; do
    wine reg export "$key" "$work/export.reg" /y > /dev/null 2>&1 &&
      iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r' |
        grep -v '^\(Windows Registry Editor\|REGEDIT\)' |
        awk 'BEGIN { RS = ""; ORS = "\n\n" } /\n/' >> "$1"
  done
}
query() { wine reg query "$@" 2> /dev/null | tr -d '\r'; }
# An uninstaller copies itself away and returns at once: wait for its end.
wait_until_gone() {  # wait_until_gone PATH
  for _ in $(seq 1 60); do
    [ -e "$1" ] || return 0
    sleep 1
  done
  return 1
}
uninstall() {  # uninstall [OPTIONS...]
  wine "$folder/uninstall.exe" /S "$@" > /dev/null 2>&1 ||
    fail "uninstall.exe /S $* failed"
  wait_until_gone "$folder/uninstall.exe" || fail "uninstall.exe /S $* did not end"
  wait_until_gone "$folder" || fail "the install's folder stays: $(ls -R "$folder")"
}

# A clean start: no install left from an interrupted run.
[ -f "$folder/uninstall.exe" ] && uninstall /REMOVESETTINGS
wine reg delete 'HKCU\Software\Leafwright' /f > /dev/null 2>&1
# Another program that is .html's default and offered for it: both stay.
other_key="$classes\\.html"
wine reg add "$other_key" /ve /d Browser.html /f > /dev/null 2>&1
wine reg add "$other_key\\OpenWithProgids" /v Browser.html /t REG_NONE /f > /dev/null 2>&1
registry_state "$work/before.reg"
[ -e "$folder" ] && fail "Leafwright is installed before the test: $folder"

# A silent install.
wine "$setup" /S > "$work/setup.log" 2>&1 || fail "$(basename "$setup") /S failed"
for file in leafwright.exe leafwright-convert.exe README.txt uninstall.exe \
    licences/expat.txt licences/libzip.txt licences/chmlib.txt \
    licences/gumbo.txt licences/zlib.txt licences/gcc-runtime.txt \
    licences/mingw-w64-runtime.txt licences/GPL-3.txt; do
  [ -f "$folder/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start menu shortcut: $shortcut"

# The installed command line joins a sample as on Linux.
for book in "examples/package/book.opf" "examples/lighthouse.epub"; do
  name=$(basename "$book")
  wine "$folder/leafwright-convert.exe" -o "$work/$name.windows.html" \
    "$source/$book" > /dev/null 2>&1 || fail "installed leafwright-convert.exe: $book"
  "$linux" -o "$work/$name.linux.html" "$source/$book" > /dev/null 2>&1
  cmp "$work/$name.windows.html" "$work/$name.linux.html" ||
    fail "the installed program joined $book to other bytes"
done

# "Apps & features".
query "$uninstall_key" > "$work/uninstall.txt"
for value in "DisplayName REG_SZ Leafwright" \
    "DisplayVersion REG_SZ $version" "Publisher REG_SZ Leafwright" \
    "UninstallString REG_SZ \"$local_app_data\\Programs\\Leafwright\\uninstall.exe\"" \
    "QuietUninstallString REG_SZ \"$local_app_data\\Programs\\Leafwright\\uninstall.exe\" /S" \
    "DisplayIcon REG_SZ $local_app_data\\Programs\\Leafwright\\leafwright.exe,0"; do
  tr -s ' ' < "$work/uninstall.txt" | sed 's/^ //' | grep -qxF "$value" ||
    fail "the uninstall entry lacks: $value"
done
size=$(sed -n 's/.*EstimatedSize *REG_DWORD *0x\([0-9a-f]*\).*/\1/p' "$work/uninstall.txt")
if [ -z "$size" ] || [ $((0x$size)) -lt 100 ]; then
  fail "EstimatedSize is not the size in KB: \"$size\""
fi

# "Open with" for each kind, and the default of none taken.
for extension in .epub .opf .chm .html .htm; do
  query "$classes\\$extension\\OpenWithProgids" /v Leafwright.Book |
    grep -q 'Leafwright.Book' || fail "$extension does not offer Leafwright"
  query "$classes\\$extension" /ve | grep -q 'Leafwright' &&
    fail "$extension's default is now Leafwright"
  [ "$extension" = .html ] && ! query "$other_key" /ve | grep -q Browser.html &&
    fail ".html's default is no longer the other program's"
  query "$classes\\Applications\\leafwright.exe\\SupportedTypes" /v "$extension" |
    grep -q "$extension" || fail "leafwright.exe does not list $extension"
done
query "$classes\\Leafwright.Book\\shell\\open\\command" /ve |
  grep -qF "\"$local_app_data\\Programs\\Leafwright\\leafwright.exe\" \"%1\"" ||
  fail "Leafwright.Book does not open a book in leafwright.exe"

# The window's settings, as it writes them; a silent uninstall keeps them.
wine reg add 'HKCU\Software\Leafwright\book' /v folder /d 'C:\books' /f > /dev/null 2>&1
uninstall
[ -e "$shortcut" ] && fail "the Start menu shortcut stays"
registry_state "$work/after.reg"
diff "$work/before.reg" "$work/after.reg" ||
  fail "the uninstall left the registry other than it was before"
query 'HKCU\Software\Leafwright\book' /v folder | grep -q 'books' ||
  fail "the uninstall removed the window's settings, which nobody asked for"

# Asked to, the uninstaller removes the settings too.
wine "$setup" /S > /dev/null 2>&1 || fail "a second $(basename "$setup") /S failed"
uninstall /REMOVESETTINGS
wine reg query 'HKCU\Software\Leafwright' > /dev/null 2>&1 &&
  fail "uninstall.exe /S /REMOVESETTINGS kept HKCU\\Software\\Leafwright"
registry_state "$work/after-all.reg"
diff "$work/before.reg" "$work/after-all.reg" > /dev/null ||
  fail "the second uninstall left the registry other than it was before"

wine reg delete "$other_key" /f > /dev/null 2>&1

[ "$failures" -eq 0 ] && echo "installed, used and removed: $(basename "$setup")"
[ "$failures" -eq 0 ]
