#!/bin/sh
# Installs the Debian packages that building and testing need, when missing.
#   tools/install-deps.sh         what `make run` and `make test` need
#   tools/install-deps.sh fuzz    that, and clang with libFuzzer for `make fuzz`
set -e
packages="cmake make g++ pkg-config libexpat1-dev libgtest-dev qt6-base-dev libzip-dev libgumbo-dev libchm-dev fp-utils-3.2.2 chromium xvfb xdotool qt6-qpa-plugins"
if [ "${1:-}" = fuzz ]; then
  packages="$packages clang libfuzzer-14-dev"
fi
if ! command -v dpkg-query > /dev/null 2>&1; then
  echo "Not a Debian system: make sure these are installed: $packages" >&2
  exit 0
fi
missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2> /dev/null \
      | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
run_as_root=""
[ "$(id -u)" -ne 0 ] && run_as_root=sudo
$run_as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive $run_as_root apt-get install -y -qq $missing
