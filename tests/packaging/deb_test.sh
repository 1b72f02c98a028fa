#!/bin/sh
# Checks the built Debian package without installing it: lintian finds no
# error; the desktop entry and the AppStream description validate (offline);
# unpacked into a temporary root with dpkg-deb -x, its leafwright-convert
# joins the sample books to the same bytes as the build's; both manual pages
# render, naming every option, exit status and kind of book; its Depends
# name only packages of libraries the programs link; the five kinds of book
# have MIME types the desktop offers Leafwright for, and none is made
# Leafwright's by default.
#   deb_test.sh PACKAGE.deb BUILD_DIR SOURCE_DIR WORK_DIR
deb=$1 build=$2 source=$3 work=$4
failures=0
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }

if [ ! -f "$deb" ]; then
  echo "FAILED: no package $deb (make deb builds it)"
  exit 1
fi
rm -rf "$work"
root="$work/root"
mkdir -p "$root" "$work/deb" "$work/build"
dpkg-deb -x "$deb" "$root" || { echo "FAILED: dpkg-deb -x $deb"; exit 1; }

# lintian: errors fail; what else it says is shown (the README's
# "Installing" says why each note it gives stands).
if ! lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1; then
  fail "lintian reports errors:"
  cat "$work/lintian"
elif [ -s "$work/lintian" ]; then
  echo "lintian (no error):"
  cat "$work/lintian"
fi

# Everything a user finds after installing it.
for path in usr/bin/leafwright usr/bin/leafwright-convert \
    usr/share/applications/leafwright.desktop \
    usr/share/metainfo/leafwright.metainfo.xml \
    usr/share/mime/packages/leafwright.xml \
    usr/share/man/man1/leafwright.1.gz usr/share/man/man1/leafwright-convert.1.gz \
    usr/share/doc/leafwright/copyright usr/share/doc/leafwright/changelog.gz \
    usr/share/icons/hicolor/scalable/apps/leafwright.svg; do
  [ -f "$root/$path" ] || fail "not in the package: /$path"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x$size/apps/leafwright.png"
  if ! file "$icon" | grep -q "PNG image data, $size x $size,"; then
    fail "no $size x $size PNG icon: $(file "$icon")"
  fi
done

desktop="$root/usr/share/applications/leafwright.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"

# The component's id is the desktop entry's name: the project has no domain
# of its own yet to make a reverse-domain id of.
metainfo="$root/usr/share/metainfo/leafwright.metainfo.xml"
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
  "$metainfo" || fail "appstreamcli validate $metainfo"
# Each screenshot is one of docs/'s pictures, at its size.
shots=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/<]*\)</image>.*|\3 \1 x \2|p' "$metainfo")
[ -n "$shots" ] || fail "the metainfo shows no screenshot"
echo "$shots" | while read -r name width _ height; do
  file "$source/docs/$name" | grep -q "PNG image data, $width x $height," ||
    echo "FAILED: screenshot $name is not docs/$name at $width x $height"
done | grep FAILED && failures=$((failures + 1))

# The packaged program joins the samples, plain and complete, to the build's
# bytes.
convert_both() {  # convert_both NAME ARGUMENTS...: both programs, compared
  name=$1
  shift
  "$root/usr/bin/leafwright-convert" -o "$work/deb/$name.html" "$@" \
    > /dev/null 2>&1
  deb_status=$?
  "$build/leafwright-convert" -o "$work/build/$name.html" "$@" > /dev/null 2>&1
  build_status=$?
  if [ "$deb_status" -ne 0 ] || [ "$build_status" -ne 0 ]; then
    fail "$name: exit status $deb_status (package), $build_status (build)"
  elif ! cmp "$work/deb/$name.html" "$work/build/$name.html"; then
    fail "$name: the packaged program wrote other bytes"
  fi
}
convert_both chain "$source/examples/chain/cover.html"
convert_both chain-complete --complete "$source/examples/chain/cover.html"
convert_both package "$source/examples/package/book.opf"
convert_both package-complete --complete "$source/examples/package/book.opf"
convert_both epub "$source/examples/lighthouse.epub"
convert_both manual "$source/examples/manual/index.html"

# Both manual pages render without a warning and name every option of
# --help, every exit status and every kind of book.
for page in leafwright leafwright-convert; do
  file="$root/usr/share/man/man1/$page.1.gz"
  if ! MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" \
      > "$work/$page.txt" 2> "$work/$page.warnings" ||
      [ -s "$work/$page.warnings" ]; then
    fail "man -l $page.1.gz:"
    cat "$work/$page.warnings"
  fi
  for text in "cover.html" ".opf" ".epub" ".chm" ".html" ".htm" ".xhtml" \
      "EXIT STATUS" "SEE ALSO"; do
    grep -qF -- "$text" "$work/$page.txt" || fail "$page(1) does not name $text"
  done
done
options=$("$build/leafwright-convert" --help |
  grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "leafwright-convert --help names no option"
for option in $options; do
  grep -qF -- "$option" "$work/leafwright-convert.txt" ||
    fail "leafwright-convert(1) does not name $option"
done
for status in 0 1 2 64; do
  sed -n '/^EXIT STATUS/,/^[A-Z]/p' "$work/leafwright-convert.txt" |
    grep -q "^ *$status\b" || fail "leafwright-convert(1) lacks exit status $status"
done

# Depends: each package named holds a library that a program links.
needed_packages=$(for program in leafwright leafwright-convert; do
    objdump -p "$root/usr/bin/$program" | sed -n 's/^ *NEEDED *//p'
  done | sort -u | while read -r library; do
    path=$(ldconfig -p | sed -n "s|^[[:space:]]*$library (libc6,x86-64.*=> ||p" | head -n 1)
    dpkg -S "$(readlink -f "$path")" 2> /dev/null || dpkg -S "$path"
  done | sed 's/:.*//' | sort -u)
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' |
  sed 's/^ *//; s/[ (].*//; s/:.*//' | sort -u)
[ -n "$depends" ] || fail "the package declares no Depends"
for package in $depends; do
  echo "$needed_packages" | grep -qx "$package" ||
    fail "Depends names $package, which holds no library the programs link"
done
for library in libqt6widgets6 libzip4 libexpat1 libgumbo1 libchm1; do
  echo "$depends" | grep -qx "$library" || fail "Depends lacks $library"
done

# MIME: the desktop entry offers Leafwright for the five kinds; each has a
# type that the system's database and the package's own (for .opf) know;
# nothing makes Leafwright any type's default application.
mime="$work/mime"
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/leafwright.xml" \
  "$mime/packages/"
update-mime-database "$mime" > /dev/null || fail "update-mime-database with the package's types"
offered=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n')
for extension in epub opf chm html xhtml; do
  type=$(awk -F: -v glob="*.$extension" '$3 == glob { print $2; exit }' "$mime/globs2")
  [ -n "$type" ] || fail "no MIME type for .$extension"
  echo "$offered" | grep -qx "$type" ||
    fail "the desktop entry does not offer Leafwright for .$extension ($type)"
done
if dpkg-deb -c "$deb" | grep -E 'mimeapps\.list|defaults\.list'; then
  fail "the package sets default applications"
fi
dpkg-deb -e "$deb" "$work/control" || fail "dpkg-deb -e $deb"
for script in preinst postinst prerm postrm; do
  [ -e "$work/control/$script" ] && fail "the package has a $script script"
done

[ "$failures" -eq 0 ] && echo "the package is sound: $(basename "$deb")"
[ "$failures" -eq 0 ]
