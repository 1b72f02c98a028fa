#!/usr/bin/env python3
"""Writes Leafwright's two sample books (the files beside this script).

chain/    "The Lantern Keeper" by Ada Quill: a page chain of three pages in
          the machine-made layout, entered through chain/cover.html.  Each
          page has twelve lines of head, then a navigation line whose 64th
          character is the 'a' of a link to the next page (the last page's
          is a 'b'), with the next page's file name from the 174th character
          up to the closing double quote.  Text stands in cell lines that
          begin "  <td><font", pictures in cell lines that begin "  <td align"
          and hold "<img" at their 74th to 77th characters.
package/  "A Small Book of Leaves" by Tomas Fern: an OPF package, book.opf,
          with a manifest, a spine and three content documents in text/.

The texts are the project's own.  Run this script again after changing it;
it checks the character positions that the page chain depends on.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

CHAIN_AUTHOR = "Ada Quill"
CHAIN_TITLE = "The Lantern Keeper"

# (file name, text cells and pictures in page order); a picture is ("img",
# its file, its description).
CHAIN_PAGES = [
    ("cover.html", [
        ("img", "leaf.svg", "A leaf drawn in green ink"),
        "At the end of the harbour wall stood a lantern that nobody had lit "
        "for eleven winters.",
        "Mara, who mended nets for a living, climbed the wall one evening "
        "with a tin of oil and a box of <i>very</i> damp matches.",
    ]),
    ("page2.html", [
        "The first match hissed and died. The second broke in two. The "
        "third,\nshielded in her cupped hands,\ncaught and held.",
        "Out on the water a small boat that had lost its way turned its "
        "bow toward the light.",
        ("img", "leaf.svg", "The same leaf, for luck"),
    ]),
    ("page3.html", [
        "The boat came in at midnight with three tired fishermen and a "
        "dog that would not stop barking.",
        "After that the lantern was lit every evening, and the wall was "
        "never again quite so dark.",
        "<b>The end.</b>",
    ]),
]

LINK_PLACE = 64        # the 'a' of the link, counted from line 13's start
NAME_PLACE = 174       # where the next page's file name begins
PICTURE_PLACE = 74     # where "<img" stands in a picture line


def page_head(title, number, count):
    lines = [
        '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">',
        "<html>",
        "<head>",
        '<meta http-equiv="Content-Type" content="text/html; '
        'charset=UTF-8">',
        # The cover is titled by the book's title alone.
        "<title>%s</title>" % title if number == 1 else
        "<title>%s - page %d of %d</title>" % (title, number, count),
        '<style type="text/css">body { background: #fdfaf0; }</style>',
        "</head>",
        '<body bgcolor="#fdfaf0">',
        '<table width="100%" border="0" cellpadding="6">',
        "<tr>",
        '<td><font size="4"><b>%s</b></font></td>' % title,
        "</tr>",
    ]
    assert len(lines) == 12
    return lines


def navigation_line(number, count, next_page):
    """Line 13: a link at the link place, or none on the last page."""
    start = '<tr><td class="nav" align="center">Page %d of %d' % (number,
                                                                count)
    start = start.ljust(LINK_PLACE - 2) + "<"
    if next_page is None:
        line = start + 'b class="end">Last page</b></td></tr>'
        assert line[LINK_PLACE - 1] == "b"
        return line
    link = start + 'a class="next" title="Go on to the next page"'
    link = link.ljust(NAME_PLACE - 1 - len('href="')) + 'href="'
    line = link + next_page + '">Next page &gt;&gt;</a></td></tr>'
    assert line[LINK_PLACE - 1] == "a"
    assert line[NAME_PLACE - 1:].startswith(next_page + '"')
    return line


def text_cell(text):
    return '  <td><font face="Georgia" size="3">%s</font></td>' % text


def picture_cell(file_name, description):
    start = '  <td align="center" valign="middle"'
    start = start.ljust(PICTURE_PLACE - 1 - len('><font size="2">'))
    start += '><font size="2">'
    line = start + '<img src="%s" width="64" height="64" alt="%s">' % (
        file_name, description) + "</font></td>"
    assert line[PICTURE_PLACE - 1:PICTURE_PLACE + 3] == "<img"
    return line


def chain_page(index):
    name, cells = CHAIN_PAGES[index]
    count = len(CHAIN_PAGES)
    next_page = CHAIN_PAGES[index + 1][0] if index + 1 < count else None
    lines = page_head(CHAIN_TITLE, index + 1, count)
    lines.append(navigation_line(index + 1, count, next_page))
    for cell in cells:
        lines.append("<tr>")
        if isinstance(cell, tuple):
            lines.append(picture_cell(cell[1], cell[2]))
        else:
            lines.append(text_cell(cell))
        lines.append("</tr>")
    # A footer row that looks like a picture line but holds no picture.
    lines += ["<tr>", '  <td align="right"><font size="1">%s</font></td>'
              % CHAIN_AUTHOR, "</tr>", "</table>", "</body>", "</html>"]
    return name, "\n".join(lines) + "\n"


LEAF_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" \
viewBox="0 0 64 64">
  <path d="M10 54 C10 24 30 8 56 8 C56 34 40 54 10 54 Z" fill="#6fbf52" \
stroke="#24602c" stroke-width="3"/>
  <path d="M10 54 L46 18" stroke="#24602c" stroke-width="2" fill="none"/>
</svg>
"""

PACKAGE_AUTHOR = "Tomas Fern"
PACKAGE_TITLE = "A Small Book of Leaves"

# (identifier, file name, heading, paragraphs)
CHAPTERS = [
    ("oak", "text/oak.html", "The Oak", [
        "The oak keeps its brown leaves long after the others have gone, "
        "as if it were not quite sure that winter has really come.",
        "Children collect its acorns in their pockets and forget them there "
        "until spring.",
    ]),
    ("birch", "text/birch.html", "The Birch", [
        "The birch is the first to turn yellow. Its bark peels in thin "
        "white curls that once served as paper for letters.",
    ]),
    ("willow", "text/willow.html", "The Willow", [
        "The willow leans over the river and trails its leaves in the "
        "water, listening.",
        "Cut a twig and push it into wet ground, and a new willow will "
        "grow there.",
    ]),
]


def content_document(heading, paragraphs):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" '
        '"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">',
        '<html xmlns="http://www.w3.org/1999/xhtml">',
        "<head>",
        "<title>%s</title>" % heading,
        '<link href="../stylesheet.css" rel="stylesheet" type="text/css"/>',
        "</head>",
        "<body>",
        "<h3>%s</h3>" % heading,
    ]
    lines += ["<p>%s</p>" % text for text in paragraphs]
    lines += ["</body>", "</html>"]
    return "\n".join(lines) + "\n"


def package_file():
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<package xmlns="http://www.idpf.org/2007/opf" version="2.0" '
        'unique-identifier="BookId">',
        '  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">',
        "    <dc:title>%s</dc:title>" % PACKAGE_TITLE,
        "    <dc:creator>%s</dc:creator>" % PACKAGE_AUTHOR,
        "    <dc:language>en</dc:language>",
        '    <dc:identifier id="BookId">leafwright-sample-leaves'
        "</dc:identifier>",
        "  </metadata>",
        "  <manifest>",
        '    <item id="style" href="stylesheet.css" media-type="text/css"/>',
    ]
    for identifier, file_name, _, _ in CHAPTERS:
        lines.append('    <item id="%s" href="%s" '
                     'media-type="application/xhtml+xml"/>'
                     % (identifier, file_name))
    lines += ["  </manifest>", "  <spine>"]
    for identifier, _, _, _ in CHAPTERS:
        lines.append('    <itemref idref="%s"/>' % identifier)
    lines += ["  </spine>", "</package>"]
    return "\n".join(lines) + "\n"


STYLESHEET = """body { font-family: Georgia, serif; margin: 2em auto; \
max-width: 36em; background: #fbfaf4; }
h2, h3 { color: #24602c; }
"""


def write(relative_path, text):
    path = os.path.join(HERE, relative_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(text)


def main():
    for index in range(len(CHAIN_PAGES)):
        name, text = chain_page(index)
        write(os.path.join("chain", name), text)
    write("chain/leaf.svg", LEAF_SVG)
    write("package/book.opf", package_file())
    write("package/stylesheet.css", STYLESHEET)
    for _, file_name, heading, paragraphs in CHAPTERS:
        write(os.path.join("package", file_name),
              content_document(heading, paragraphs))


if __name__ == "__main__":
    main()
