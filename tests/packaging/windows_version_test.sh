#!/bin/sh
# Every version the Windows build shows is the project's one version: the
# zip's and the installer's names, the version resources (numbers and texts)
# of leafwright.exe, leafwright-convert.exe and the installer, each of which
# carries the icon too, and leafwright-convert.exe --version under wine.
#   windows_version_test.sh VERSION BUILD_DIR WINDRES WINEPREFIX SOURCE_DIR
version=$1 build=$2 windres=$3 prefix=$4 source=$5
failures=0
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }

case "$version" in
  [0-9]*.[0-9]*.[0-9]*) ;;
  *) echo "FAILED: \"$version\" is not a version"; exit 1 ;;
esac
commas="$(echo "$version" | sed 's/\./, /g'), 0"

for pattern in 'Leafwright-*-win64.zip' 'Leafwright-*-setup.exe'; do
  found=$(cd "$build" && ls $pattern 2> /dev/null)
  expected=$(echo "$pattern" | sed "s/\*/$version/")
  [ "$found" = "$expected" ] ||
    fail "the build holds \"$found\" where $expected was expected"
done

for program in leafwright.exe leafwright-convert.exe "Leafwright-$version-setup.exe"; do
  resources=$("$windres" -i "$build/$program" -O rc 2> /dev/null)
  if [ -z "$resources" ]; then
    fail "$program has no resources"
    continue
  fi
  for line in "FILEVERSION $commas" "PRODUCTVERSION $commas" \
      "VALUE \"FileVersion\", \"$version\"" \
      "VALUE \"ProductVersion\", \"$version\"" \
      "VALUE \"ProductName\", \"Leafwright\""; do
    printf '%s\n' "$resources" | sed 's/^ *//' | grep -qxF "$line" ||
      fail "$program's version resource lacks: $line"
  done
  printf '%s\n' "$resources" | grep -q 'RT_GROUP_ICON' || fail "$program carries no icon"
done

shown=$(sh "$source/tools/wine-run.sh" "$prefix" "$build/leafwright-convert.exe" \
  --version 2> /dev/null)
status=$?
shown=$(printf '%s' "$shown" | tr -d '\r')
case $status in
  77) echo "wine cannot start: leafwright-convert.exe --version not run" ;;
  *) [ "$shown" = "leafwright-convert $version" ] ||
       fail "leafwright-convert.exe --version shows \"$shown\"" ;;
esac
[ "$failures" -eq 0 ] && echo "every Windows version is $version"
[ "$failures" -eq 0 ]
