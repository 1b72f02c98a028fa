#!/bin/sh
# leafwright-convert.exe under wine joins books to the same bytes as the
# Linux build's leafwright-convert: the three sample books, plain and
# complete, the sample manual, a CHM that chmcmd compiles, and two generated
# books of real shape (a page chain of 26 pages
# and a package of 40 chapters in a folder with a non-ASCII name, with
# pictures, a style sheet, links between chapters and a chapter in
# windows-1251).  The exit statuses must match too.
#   windows_convert_test.sh WINEPREFIX CONVERT.exe LINUX_CONVERT SOURCE_DIR WORK_DIR
prefix=$1 windows=$2 linux=$3 source=$4 work=$5
wine_run="$source/tools/wine-run.sh"

if [ -z "$linux" ] || [ ! -x "$linux" ]; then
  echo "Skipped: no Linux leafwright-convert to compare with (\"$linux\";" \
    "make test builds it and names it with -DLEAFWRIGHT_LINUX_CONVERT)"
  exit 77
fi
sh "$wine_run" "$prefix" "$windows" --version > /dev/null 2>&1
[ $? -eq 77 ] && exec sh "$wine_run" "$prefix" "$windows" --version

rm -rf "$work"
mkdir -p "$work/books" "$work/linux" "$work/windows"
books="$work/books"

# A page chain: the sample's cover and pages, each page but the last naming
# the next by a name as long as the sample's, every page's text its own.
chain="$books/chain"
mkdir -p "$chain"
cp "$source/examples/chain/cover.html" "$source/examples/chain/leaf.svg" "$chain/"
previous=page2
for letter in b c d e f g h i j k l m n o p q r s t u v w x y; do
  sed -e "s/page3\.html/page$letter.html/" \
    -e "s/The first match/Страница $previous, «$letter»: the first match/" \
    "$source/examples/chain/page2.html" > "$chain/$previous.html"
  previous=page$letter
done
sed -e "s/Out on the water/À la page $previous, out on the water/" \
  "$source/examples/chain/page3.html" > "$chain/$previous.html"

# A package of 40 chapters under a folder named in Cyrillic, with a style
# sheet and pictures, ids and links between chapters, and one chapter in
# windows-1251.
package="$books/package"
text="$package/Текст"
mkdir -p "$text/images"
cp "$source/examples/chain/leaf.svg" "$text/images/leaf.svg"
printf 'body { margin: 1em; }\nh1 { background: url("images/leaf.svg"); }\n' \
  > "$text/style.css"
manifest="" spine=""
for number in $(seq 1 40); do
  name=$(printf 'chapter%02d.xhtml' "$number")
  next=$(printf 'chapter%02d.xhtml' $((number % 40 + 1)))
  manifest="$manifest    <item id=\"c$number\" href=\"Текст/$name\" media-type=\"application/xhtml+xml\"/>
"
  spine="$spine    <itemref idref=\"c$number\"/>
"
  if [ "$number" -eq 17 ]; then
    # "Глава 17" and "Ветер" in windows-1251.
    printf '<?xml version="1.0" encoding="windows-1251"?>\n<html xmlns="http://www.w3.org/1999/xhtml"><head><title>17</title></head>\n<body>\n<h1 id="top">\303\353\340\342\340 17</h1>\n<p>\302\345\362\345\360 &amp; <a href="%s#top">next</a></p>\n</body></html>\n' \
      "$next" > "$text/$name"
    continue
  fi
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n'
    printf '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Chapter %s</title>\n' "$number"
    printf '<link rel="stylesheet" href="style.css" type="text/css"/></head>\n'
    printf '<body class="chapter">\n<h1 id="top">Chapter %s — Глава %s — 第%s章</h1>\n' \
      "$number" "$number" "$number"
    for paragraph in 1 2 3 4 5 6; do
      printf '<p id="p%s">Paragraph %s of chapter %s: the keeper climbed the stair, <em>ninety-nine</em> steps &amp; a landing; «Ветер», she said, “風”.</p>\n' \
        "$paragraph" "$paragraph" "$number"
    done
    printf '<p><img src="images/leaf.svg" alt="leaf"/> <a href="%s#top">On</a> <a href="#p3">back</a></p>\n' "$next"
    printf '</body></html>\n'
  } > "$text/$name"
done
cat > "$package/Книга.opf" << EOF
<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="2.0" unique-identifier="id">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:title>Маяк: Letters</dc:title>
    <dc:creator>Ада Квилл</dc:creator>
    <dc:identifier id="id">leafwright-windows-test</dc:identifier>
  </metadata>
  <manifest>
    <item id="css" href="Текст/style.css" media-type="text/css"/>
$manifest  </manifest>
  <spine>
$spine  </spine>
</package>
EOF

# A CHM in a folder with a non-ASCII name, compiled by chmcmd (Free
# Pascal's CHM compiler) where it is installed: two pages in the order of
# its contents, the second in windows-1251 as the CHM's Russian language
# says.
chm_folder="$books/Справка"
if command -v chmcmd > /dev/null 2>&1; then
  mkdir -p "$chm_folder/project"
  printf '[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=book.chm\nContents file=toc.hhc\nLanguage=0x419 Russian\nTitle=Help\n\n[FILES]\nch1.html\nch2.html\n' \
    > "$chm_folder/project/book.hhp"
  printf '<html><head><title>One</title></head><body><h1>One</h1><p>See <a href="ch2.html">two</a>.</p></body></html>\n' \
    > "$chm_folder/project/ch1.html"
  printf '<html><head><title>Two</title></head><body><h1>\342\344\345</h1></body></html>\n' \
    > "$chm_folder/project/ch2.html"
  entry() {
    printf '<LI> <OBJECT type="text/sitemap">\n\t<param name="Name" value="%s">\n\t<param name="Local" value="%s">\n\t</OBJECT>\n' "$1" "$2"
  }
  { printf '<HTML><HEAD><!-- Sitemap 1.0 --></HEAD><BODY>\n<UL>\n'
    entry One ch1.html
    entry Two ch2.html
    printf '</UL>\n</BODY></HTML>\n'
  } > "$chm_folder/project/toc.hhc"
  (cd "$chm_folder/project" && chmcmd --no-html-scan book.hhp > /dev/null 2>&1)
  mv "$chm_folder/project/book.chm" "$chm_folder/Справка.chm" 2> /dev/null
fi

failures=0 runs=0
# join NAME BOOK [OPTIONS...]: both programs join BOOK into NAME.html.
join() {
  name=$1 book=$2
  shift 2
  runs=$((runs + 1))
  "$linux" "$@" -o "$work/linux/$name.html" "$book" \
    > "$work/linux/$name.out" 2>&1
  linux_status=$?
  sh "$wine_run" "$prefix" "$windows" "$@" -o "$work/windows/$name.html" \
    "$book" > "$work/windows/$name.out" 2>&1
  windows_status=$?
  if [ "$linux_status" -ne "$windows_status" ]; then
    echo "FAILED $name: exit status $windows_status on Windows, $linux_status on Linux"
    sed 's/^/  windows: /' "$work/windows/$name.out"
    failures=$((failures + 1))
  elif [ "$linux_status" -ne 0 ]; then
    echo "FAILED $name: both exit $linux_status"
    sed 's/^/  linux: /' "$work/linux/$name.out"
    failures=$((failures + 1))
  elif ! cmp "$work/linux/$name.html" "$work/windows/$name.html"; then
    echo "FAILED $name: the Windows output differs from the Linux output"
    failures=$((failures + 1))
  else
    echo "ok $name ($(wc -c < "$work/linux/$name.html") bytes)"
  fi
}

join chain "$source/examples/chain/cover.html"
join chain-complete "$source/examples/chain/cover.html" --complete
join package "$source/examples/package/book.opf"
join package-complete "$source/examples/package/book.opf" --complete
join epub "$source/examples/lighthouse.epub"
join long-chain "$chain/cover.html"
join long-chain-complete "$chain/cover.html" --complete
join long-package "$package/Книга.opf"
join long-package-complete "$package/Книга.opf" --complete
join manual "$source/examples/manual/index.html"
if [ -f "$chm_folder/Справка.chm" ]; then
  join chm "$chm_folder/Справка.chm"
else
  echo "no CHM joined: chmcmd is not installed (tools/install-deps.sh installs it)"
fi

echo "$((runs - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
