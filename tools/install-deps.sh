#!/bin/sh
# Installs the Debian packages that building and testing need, when missing.
#   tools/install-deps.sh         what `make run` and `make test` need
#   tools/install-deps.sh fuzz    that, and clang with libFuzzer for `make fuzz`
#   tools/install-deps.sh windows the cross-compiler, wine (with its fonts,
#                                 for the window's test), what builds the
#                                 Windows libraries and NSIS, which makes the
#                                 installer, for `make windows`; and a
#                                 deb-src line, for `apt-get source`
#   tools/install-deps.sh screenshots  ImageMagick, whose import takes the
#                                 README's screenshots
set -e
packages="cmake make g++ pkg-config libexpat1-dev libgtest-dev qt6-base-dev libzip-dev libgumbo-dev libchm-dev fp-utils-3.2.2 chromium xvfb xdotool qt6-qpa-plugins at-spi2-core python3-pyatspi dbus-daemon"
# The Debian package and its checks (make deb, tests/packaging/).
packages="$packages python3 help2man dpkg-dev lintian desktop-file-utils appstream man-db file shared-mime-info"
windows_packages="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 fonts-wine dpkg-dev patch nsis"
case "${1:-}" in
  fuzz) packages="$packages clang libfuzzer-14-dev" ;;
  screenshots) packages="$packages imagemagick" ;;
  windows) ;;
esac
if ! command -v dpkg-query > /dev/null 2>&1; then
  echo "Not a Debian system: make sure these are installed: $packages" >&2
  exit 0
fi
run_as_root=""
[ "$(id -u)" -ne 0 ] && run_as_root=sudo

# apt-get source needs the source side of the machine's own Debian archives.
# Where no deb-src line is set, one is added beside each Debian deb line of
# /etc/apt/sources.list.d/*.sources, for the same archives and suites.
updated=""
has_deb_src() {
  grep -qs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list \
      /etc/apt/sources.list.d/*.list ||
    grep -qsi '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}
if [ "${1:-}" = windows ] && ! has_deb_src; then
  list=/etc/apt/sources.list.d/leafwright-deb-src.sources
  echo "Adding the source archives of the machine's Debian archives: $list"
  # Each paragraph whose Types has deb and whose URIs are Debian's, with
  # Types deb-src instead.
  for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] && [ "$sources" != "$list" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*debian/ {
        sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$sources"
  done | $run_as_root tee "$list" > /dev/null
  # The same for one-line entries of /etc/apt/sources.list.
  if [ -s /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]\(.*debian.*\)/deb-src \1/p' \
      /etc/apt/sources.list | $run_as_root tee "${list%.sources}.list" > /dev/null
  fi
  $run_as_root apt-get update -qq
  updated=yes
fi

missing() {  # missing PACKAGE...: those of them not installed
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2> /dev/null |
      grep -q "install ok installed" || printf ' %s' "$package"
  done
}
apt_install() {  # apt_install APT-GET-OPTIONS PACKAGE...
  echo "Installing:$(echo "$@" | sed 's/--[a-z-]* //g')"
  [ -z "$updated" ] && $run_as_root apt-get update -qq
  updated=yes
  DEBIAN_FRONTEND=noninteractive $run_as_root apt-get install -y -qq "$@"
}
missing_packages=$(missing $packages)
[ -n "$missing_packages" ] && apt_install $missing_packages
if [ "${1:-}" = windows ]; then
  # wine's other recommended packages (32-bit support, Mono, Gecko) are not
  # needed: its fonts are, by the window.
  missing_packages=$(missing $windows_packages)
  [ -n "$missing_packages" ] && apt_install --no-install-recommends $missing_packages
fi
exit 0
