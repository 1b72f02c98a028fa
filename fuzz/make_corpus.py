#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into corpus/<target>/.

The seeds are small books: the sample page chain and package of examples/,
cut-down and broken variants of them, and a small EPUB written here.  Run
this script again after changing it; the fuzzers read the seeds from
corpus/ and write what they find elsewhere (see run.sh).
"""

import io
import os
import shutil
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")
PAGE_SEPARATOR = b"\x1e"


def read(*parts):
    with open(os.path.join(EXAMPLES, *parts), "rb") as f:
        return f.read()


def page_chain_seeds():
    cover = read("chain", "cover.html")
    page2 = read("chain", "page2.html")
    page3 = read("chain", "page3.html")
    head = b"".join(line + b"\n" for line in cover.split(b"\n")[:12])
    return {
        "sample-chain": PAGE_SEPARATOR.join([cover, page2, page3]),
        "cover-only": cover,
        # The second page links back to the cover.
        "cycle": PAGE_SEPARATOR.join(
            [cover, page2.replace(b"page3.html", b"cover.html")]),
        "cut-off-cell": PAGE_SEPARATOR.join([cover, page2[:len(page2) // 2]]),
        "too-few-lines": head[: len(head) // 2],
        "unended-link": cover[: cover.index(b"page2.html") + 4],
    }


def package_seeds():
    sample = read("package", "book.opf")
    sample = (sample.replace(b"text/oak.html", b"c1.html")
              .replace(b"text/birch.html", b"text/c2.html")
              .replace(b"text/willow.html", b"c3.xhtml"))
    line_package = (b'<item id="c1" href="c1.html"/>\n'
                    b'<item id="c2" href="text/c2.html"/>\n'
                    b'<itemref idref="c1"/>\n<itemref idref="c2"/>\n'
                    b'<itemref idref="c1"/>\n')
    one_line = (b"<package><manifest><item id='a' href='c1.html'/>"
                b"<item id='b' href='text/c2.html#x'/><item id='c' "
                b"href='c3%2Exhtml'/></manifest><spine toc='ncx'>"
                b"<itemref idref='a'/><itemref linear='no' idref='b'/>"
                b"<itemref idref='c'/></spine></package>")
    return {
        "well-formed": sample,
        "not-well-formed": line_package,
        "one-line": one_line,
        "empty-spine": b"<package><manifest/><spine/></package>",
    }


def epub_bytes():
    container = (b'<?xml version="1.0"?>\n'
                 b'<container version="1.0" xmlns="urn:oasis:names:tc:'
                 b'opendocument:xmlns:container">\n<rootfiles>\n'
                 b'<rootfile full-path="OEBPS/content.opf" media-type='
                 b'"application/oebps-package+xml"/>\n'
                 b"</rootfiles>\n</container>\n")
    package = (b'<?xml version="1.0"?>\n'
               b'<package xmlns="http://www.idpf.org/2007/opf" version="2.0">'
               b'\n<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
               b"<dc:title>Seed</dc:title><dc:creator>Nobody</dc:creator>"
               b"</metadata>\n<manifest>\n"
               b'<item id="c1" href="text/c1.xhtml" media-type='
               b'"application/xhtml+xml"/>\n'
               b'<item id="css" href="style.css" media-type="text/css"/>\n'
               b'<item id="leaf" href="images/leaf.svg" media-type='
               b'"image/svg+xml"/>\n</manifest>\n'
               b'<spine><itemref idref="c1"/></spine>\n</package>\n')
    chapter = (b'<?xml version="1.0"?>\n<html xmlns="http://www.w3.org/1999/'
               b'xhtml"><head><link rel="stylesheet" href="../style.css"/>'
               b'</head><body><p id="n1">One <a href="#n1">note</a>.</p>'
               b'<img src="../images/leaf.svg" alt="leaf"/></body></html>\n')
    picture = (b'<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">'
               b'<rect width="8" height="8" fill="green"/></svg>\n')
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        archive.writestr("mimetype", b"application/epub+zip",
                         compress_type=zipfile.ZIP_STORED)
        archive.writestr("META-INF/container.xml", container,
                         compress_type=zipfile.ZIP_DEFLATED)
        archive.writestr("OEBPS/content.opf", package,
                         compress_type=zipfile.ZIP_DEFLATED)
        archive.writestr("OEBPS/text/c1.xhtml", chapter,
                         compress_type=zipfile.ZIP_STORED)
        archive.writestr("OEBPS/style.css", b"p { margin: 0; }\n",
                         compress_type=zipfile.ZIP_STORED)
        archive.writestr("OEBPS/images/leaf.svg", picture,
                         compress_type=zipfile.ZIP_STORED)
    return out.getvalue()


def complete_seeds():
    return {
        "chapter": (b'<?xml version="1.0" encoding="UTF-8"?>\n'
                    b'<html xmlns="http://www.w3.org/1999/xhtml" lang="en">\n'
                    b'<head><title>One</title>'
                    b'<link rel="stylesheet" href="style.css"/>'
                    b"<style>p { color: #333; }</style></head>\n"
                    b'<body class="chapter"><h1 id="n1">One</h1>'
                    b'<p>See <a href="text/c2.xhtml#n1">the next</a>.</p>'
                    b'<img src="images/leaf.svg" alt="leaf"/>'
                    b'<p style="background: url(images/leaf.svg)">x</p>'
                    b"</body>\n</html>\n"),
        "plain-body": b"<body>\n<p>Plain.</p>\n</body>\n",
    }


def write_corpus(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    write_corpus("page_chain", page_chain_seeds())
    write_corpus("package", package_seeds())
    write_corpus("epub", {"small-book": epub_bytes()})
    write_corpus("complete", complete_seeds())


if __name__ == "__main__":
    main()
