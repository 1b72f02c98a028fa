#!/bin/sh
# What `make run` runs after building: the window, or, where there is no
# display, a conversion of both sample books with the command-line tool.
#   tools/run.sh BUILD_DIR
set -u
build=${1:-build}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/leafwright"
fi

echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): converting the sample books with leafwright-convert instead."

# The books are converted in a copy, so that the package's temporary file and
# the joined books stay out of the source tree.
examples="$build/examples"
rm -rf "$examples/chain" "$examples/package" "$examples/epub" "$examples/manual"
mkdir -p "$examples/epub"
cp -R "$source_dir/examples/chain" "$source_dir/examples/package" \
  "$source_dir/examples/manual" "$examples/"
cp "$source_dir/examples/lighthouse.epub" "$examples/epub/"

status=0
"$build/leafwright-convert" -a "Ada Quill" -t "The Lantern Keeper" \
  -o "$examples/chain/book.html" "$examples/chain/cover.html" || status=1
"$build/leafwright-convert" -a "Tomas Fern" -t "A Small Book of Leaves" \
  -o "$examples/package/book.html" "$examples/package/book.opf" || status=1
# The EPUB names its own author and title, and always gives the complete book.
"$build/leafwright-convert" -o "$examples/epub/book.html" \
  "$examples/epub/lighthouse.epub" || status=1
# So does the manual, entered through its first page.
"$build/leafwright-convert" -o "$examples/manual/book.html" \
  "$examples/manual/index.html" || status=1
if [ $status -eq 0 ]; then
  echo "The joined books are $examples/chain/book.html, $examples/package/book.html, $examples/epub/book.html and $examples/manual/book.html; open them in a web browser."
fi
exit $status
