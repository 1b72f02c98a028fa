#!/usr/bin/env python3
"""Writes Leafwright's sample EPUB, lighthouse.epub (beside this script).

"The Lighthouse Letters" by Mira Holt: an EPUB 3 book whose package lies in
OEBPS/, with a table of contents (contents.xhtml) linking into the chapters,
some with fragments; chapters in OEBPS/text/; a picture in OEBPS/images/; a
style sheet in OEBPS/styles/ whose url() names a picture of the book;
footnotes whose ids (fn1, ref1) repeat in two chapters; and one chapter in
Arabic, written right to left (dir="rtl" and lang on <html> and <body>).

The text is the project's own.  The archive is written the same way every
time: "mimetype" first and stored, fixed dates, members in a fixed order.
"""

import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
EPUB_NAME = "lighthouse.epub"

AUTHOR = "Mira Holt"
TITLE = "The Lighthouse Letters"
DATE = (2024, 1, 1, 0, 0, 0)

CONTAINER = """<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles>
    <rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>
  </rootfiles>
</container>
"""

PACKAGE = """<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="uid">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:identifier id="uid">urn:uuid:6b1e4d52-7f0c-4a8e-9d0b-3c5a1f2e9d41</dc:identifier>
    <dc:title>%s</dc:title>
    <dc:creator>%s</dc:creator>
    <dc:language>en</dc:language>
    <meta property="dcterms:modified">2024-01-01T00:00:00Z</meta>
  </metadata>
  <manifest>
    <item id="contents" href="contents.xhtml" media-type="application/xhtml+xml" properties="nav"/>
    <item id="ch1" href="text/chapter1.xhtml" media-type="application/xhtml+xml"/>
    <item id="ch2" href="text/chapter2.xhtml" media-type="application/xhtml+xml"/>
    <item id="ch3" href="text/chapter3.xhtml" media-type="application/xhtml+xml"/>
    <item id="css" href="styles/book.css" media-type="text/css"/>
    <item id="lamp" href="images/lamp.png" media-type="image/png"/>
    <item id="wave" href="images/wave.svg" media-type="image/svg+xml"/>
  </manifest>
  <spine>
    <itemref idref="contents"/>
    <itemref idref="ch1"/>
    <itemref idref="ch2"/>
    <itemref idref="ch3"/>
  </spine>
</package>
""" % (TITLE, AUTHOR)

STYLE_SHEET = """/* The book's own style. */
body { font-family: Georgia, serif; margin: 1em 3em; }
h1 { background: url("../images/wave.svg") no-repeat left center;
     padding-left: 40px; color: #1d3d5c; }
.footnotes { font-size: smaller; border-top: 1px solid #888; }
.caption { font-style: italic; text-align: center; }
"""

WAVE_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="32" height="16" \
viewBox="0 0 32 16">
  <path d="M0 8 Q8 0 16 8 T32 8" fill="none" stroke="#2a6f97" stroke-width="3"/>
</svg>
"""


def page(title, body, sheet="../styles/book.css", lang="en", direction=None,
         head_extra=""):
    html_attributes = 'xmlns="http://www.w3.org/1999/xhtml" ' \
        'xmlns:epub="http://www.idpf.org/2007/ops" lang="%s" xml:lang="%s"' \
        % (lang, lang)
    body_attributes = ""
    if direction:
        html_attributes += ' dir="%s"' % direction
        body_attributes = ' dir="%s" lang="%s"' % (direction, lang)
    return """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html>
<html %s>
<head>
<meta charset="UTF-8"/>
<title>%s</title>
<link href="%s" rel="stylesheet" type="text/css"/>%s
</head>
<body%s>
%s
</body>
</html>
""" % (html_attributes, title, sheet, head_extra, body_attributes, body)


CONTENTS = page("Contents", """<nav epub:type="toc" id="toc">
<h1>Contents</h1>
<ol>
  <li><a href="text/chapter1.xhtml">The Keeper's First Letter</a></li>
  <li><a href="text/chapter2.xhtml">The Winter Storm</a>
    <ol><li><a href="text/chapter2.xhtml#storm">The night of the storm</a></li></ol></li>
  <li><a href="text/chapter3.xhtml#letter">A Letter from the South</a></li>
</ol>
</nav>""", sheet="styles/book.css")

CHAPTER1 = page("The Keeper's First Letter", """<h1 id="start">The Keeper's First Letter</h1>
<p>Dear Ines, the lamp was lit at six tonight, and the gulls settled on the rail
as if they had been waiting for it all afternoon.<a href="#fn1" id="ref1"><sup>1</sup></a></p>
<div class="figure"><img src="../images/lamp.png" alt="The lamp of the lighthouse" width="48" height="32"/>
<p class="caption">The lamp, drawn from memory.</p></div>
<p>The keeper before me left a notebook full of weather and nothing else.
You may read the next letter <a href="chapter2.xhtml">here</a>, or see
<a href="https://example.org/lighthouses">other lighthouses</a>.</p>
<a id="end-of-letter"/>
<div class="footnotes">
<p id="fn1"><a href="#ref1">1.</a> Seven gulls, to be exact; one has a crooked foot.</p>
</div>""")

CHAPTER2 = page("The Winter Storm", """<h1>The Winter Storm</h1>
<p>Dear Ines, the wind turned north on Tuesday and has not turned back.<a href="#fn1" id="ref1"><sup>1</sup></a></p>
<h2 id="storm">The night of the storm</h2>
<p>Waves climbed the rocks as high as the second window. I kept the lamp
turning by hand for four hours, as the first letter's gulls
(<a href="chapter1.xhtml#fn1">see its note</a>) watched from the stairs.
Back to the <a href="../contents.xhtml#toc">contents</a>.</p>
<div class="footnotes">
<p id="fn1"><a href="#ref1">1.</a> The barometer fell so far that I tapped it twice to be sure.</p>
</div>""", head_extra="""
<style type="text/css">
.storm-note { color: #5c1d1d; }
</style>""")

CHAPTER3 = page("رسالة من الجنوب", """<h1 id="letter">رسالة من الجنوب</h1>
<p>عزيزي الحارس، وصلت رسالتك بعد العاصفة، وقرأتها قرب النافذة.</p>
<p class="storm-note">هنا البحر هادئ، والقوارب تعود قبل الغروب كل يوم.</p>
<p>سأكتب لك مرة أخرى حين يضيء المنار في الشتاء القادم.</p>""",
                lang="ar", direction="rtl")


def png(width, height, pixel):
    """A small RGB PNG whose pixel (x, y) has the colour pixel(x, y)."""
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))
        for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def lamp_pixel(x, y):
    """A yellow lamp on a dark blue night."""
    if (x - 24) ** 2 + (y - 16) ** 2 < 100:
        return (250, 214, 92)
    return (20, 40, 70)


MEMBERS = [
    ("META-INF/container.xml", CONTAINER),
    ("OEBPS/content.opf", PACKAGE),
    ("OEBPS/contents.xhtml", CONTENTS),
    ("OEBPS/text/chapter1.xhtml", CHAPTER1),
    ("OEBPS/text/chapter2.xhtml", CHAPTER2),
    ("OEBPS/text/chapter3.xhtml", CHAPTER3),
    ("OEBPS/styles/book.css", STYLE_SHEET),
    ("OEBPS/images/lamp.png", png(48, 32, lamp_pixel)),
    ("OEBPS/images/wave.svg", WAVE_SVG),
]


def write_epub(path):
    with zipfile.ZipFile(path, "w") as archive:
        mimetype = zipfile.ZipInfo("mimetype", DATE)
        mimetype.compress_type = zipfile.ZIP_STORED
        archive.writestr(mimetype, "application/epub+zip")
        for name, content in MEMBERS:
            info = zipfile.ZipInfo(name, DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            data = content if isinstance(content, bytes) else \
                content.encode("utf-8")
            archive.writestr(info, data)


def main():
    write_epub(os.path.join(HERE, EPUB_NAME))


if __name__ == "__main__":
    main()
