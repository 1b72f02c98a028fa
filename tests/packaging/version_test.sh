#!/bin/sh
# Every version the Linux build shows is the project's one version: the
# command line's --version, the Debian package's name, control file and
# changelog, the AppStream release and both manual pages.
#   version_test.sh VERSION BUILD_DIR PACKAGE.deb WORK_DIR
version=$1 build=$2 deb=$3 work=$4
failures=0
same() {  # same WHAT SHOWN: SHOWN must be the version
  if [ "$2" = "$version" ]; then
    echo "$1: $2"
  else
    echo "FAILED: $1 shows \"$2\", not $version"
    failures=$((failures + 1))
  fi
}

case "$version" in
  [0-9]*.[0-9]*.[0-9]*) ;;
  *) echo "FAILED: \"$version\" is not a version"; exit 1 ;;
esac
same "leafwright-convert --version" \
  "$("$build/leafwright-convert" --version | sed -n 's/^leafwright-convert //p')"
same "the package's name" \
  "$(basename "$deb" | sed -n 's/^leafwright_\(.*\)_amd64\.deb$/\1/p')"
same "the package's Version" "$(dpkg-deb -f "$deb" Version)"

rm -rf "$work"
mkdir -p "$work"
dpkg-deb -x "$deb" "$work" || exit 1
same "the changelog" "$(zcat "$work/usr/share/doc/leafwright/changelog.gz" |
  sed -n '1s/^leafwright (\(.*\)).*/\1/p')"
same "the AppStream release" "$(sed -n \
  's/.*<release version="\([^"]*\)".*/\1/p' \
  "$work/usr/share/metainfo/leafwright.metainfo.xml")"
for page in leafwright leafwright-convert; do
  # .TH NAME SECTION DATE SOURCE ...: the source is "NAME VERSION".
  same "$page(1)" "$(zcat "$work/usr/share/man/man1/$page.1.gz" |
    sed -n 's/^\.TH.*"[A-Za-z-]* \([0-9][^" ]*\)".*/\1/p')"
done
[ "$failures" -eq 0 ]
