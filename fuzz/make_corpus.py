#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into corpus/<target>/.

The seeds are small books: the sample page chain and package of examples/,
cut-down and broken variants of them, a small EPUB written here, and small
CHM books compiled here by chmcmd (Debian's fp-utils).  Run
this script again after changing it; the fuzzers read the seeds from
corpus/ and write what they find elsewhere (see run.sh).
"""

import io
import os
import shutil
import subprocess
import tempfile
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


HOSTILE_CONTAINER = (b'<container><rootfiles><rootfile full-path='
                     b'"OEBPS/content.opf"/></rootfiles></container>')


def hostile_package(documents):
    manifest = b"".join(b'<item id="d%d" href="%s" media-type="application/'
                        b'xhtml+xml"/>' % (i, name)
                        for i, name in enumerate(documents))
    spine = b"".join(b'<itemref idref="d%d"/>' % i
                     for i in range(len(documents)))
    return (b"<package><metadata><dc:title xmlns:dc=\"dc\">Hostile</dc:title>"
            b"</metadata><manifest>" + manifest + b"</manifest><spine>" +
            spine + b"</spine></package>")


def zipped(members):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in members:
            archive.writestr(name, data)
    return out.getvalue()


def hostile_epub(chapters, extra=()):
    """An EPUB of the chapters (name, bytes) and extra files, as the
    hostile-book tests build them, smaller."""
    names = [name for name, _ in chapters]
    return zipped([("META-INF/container.xml", HOSTILE_CONTAINER),
                   ("OEBPS/content.opf", hostile_package(names))] +
                  [("OEBPS/" + name.decode(), data) for name, data in chapters] +
                  [("OEBPS/" + name, data) for name, data in extra])


def linking(sheet):
    return (b'<html><head><link rel="stylesheet" href="%s"/></head>'
            b"<body>text</body></html>" % sheet)


def hostile_chapters():
    """The hostile documents, each small enough for a seed (under 100 KB)."""
    chapters = {
        "nested-spans": b"<html><body>" + b"<span>" * 7000 + b"deep" +
                        b"</span>" * 7000 + b"</body></html>",
        "nested-divs": b"<html><body>" + b"<div>x" * 8000 + b"</div>" * 8000 +
                       b"</body></html>",
        "many-attributes": b"<html><body><p id='a'" +
                           b"".join(b" a%d=v" % i for i in range(5000)) +
                           b">text</p></body></html>",
        "one-id-many-times": b"<html><body>" +
                             b'<p id="same">x</p>' * 4000 + b"</body></html>",
        "style-attributes": b"<html><body>" +
                            b'<p style="background:url(images/leaf.svg)">x</p>' * 1500 +
                            b"</body></html>",
        "script-and-onclick": b"<html><head><script>alert(1)</script></head>"
                              b'<body onclick="alert(2)">x</body></html>',
    }
    for name, data in chapters.items():
        assert len(data) < 100 << 10, name
    return chapters


def hostile_epubs():
    books = {"hostile-" + name: hostile_epub([(b"c.xhtml", chapter)])
             for name, chapter in hostile_chapters().items()}
    fan_out = [("s%d.css" % i,
                b"".join(b'@import "s%d.css";\n' % ((i + k) % 16)
                         for k in range(1, 9)) + b"#r%d{}" % i)
               for i in range(16)]
    books["hostile-import-fan-out"] = hostile_epub(
        [(b"c.xhtml", linking(b"s0.css"))], fan_out)
    books["hostile-import-by-many"] = hostile_epub(
        [(b"c%d.xhtml" % i, b'<html><head><style>@import "big.css"; .c%d{}'
                            b"</style></head><body>%d</body></html>" % (i, i))
         for i in range(40)],
        [("big.css", b".big{color:red}\n" * 4000)])
    books["hostile-urls-of-one-picture"] = hostile_epub(
        [(b"c.xhtml", linking(b"s.css"))],
        [("s.css", b"p{background:url(p.png)}\n" * 3000),
         ("p.png", b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 16)])
    books["hostile-one-document-many-times"] = zipped(
        [("META-INF/container.xml", HOSTILE_CONTAINER),
         ("OEBPS/content.opf",
          b'<package><manifest><item id="c" href="c.xhtml" media-type='
          b'"application/xhtml+xml"/></manifest><spine>' +
          b'<itemref idref="c"/>' * 5000 + b"</spine></package>"),
         ("OEBPS/c.xhtml", b"<html><body>once</body></html>")])
    books["hostile-deep-container"] = zipped(
        [("META-INF/container.xml", b"<a>" * 100000)])
    books["hostile-title-climbs"] = zipped(
        [("META-INF/container.xml", HOSTILE_CONTAINER),
         ("OEBPS/content.opf", hostile_package([b"c.xhtml"]).replace(
             b">Hostile<", b">../../../../tmp/x<")),
         ("OEBPS/c.xhtml", b"<html><body>x</body></html>")])
    for name, data in books.items():
        assert len(data) < 100 << 10, name
    return books


def css_seeds():
    return {
        "rules": b"body { margin: 0 }\nh1, .title > em { color: red }\n"
                 b"@media print { p { orphans: 2 } }\n",
        "urls": b"p { background: url(images/leaf.svg) }\n"
                b"q { background: url( 'a b.png' ) url(\"x.png#frag\") }\n"
                b"r { background: myurl(x.png) } /* url(no.png) */\n",
        "imports": b'@charset "UTF-8";\n@layer base;\n@import "a.css";\n'
                   b"@import url(b.css) layer(base) supports(display: grid) "
                   b"screen and (min-width: 30em);\n@import url('c.css') print;\n"
                   b"p{}\n@import 'late.css';\n",
        "broken": b"p { content: \"cut\n} url(bad url) @import \"x.css\" { }"
                  b" a[href=\"#\" i] { } /* open",
        "escapes": b"\\62 ody { font-family: \"A\\\" B\" } #\\31 x {} u\\72l(x.png)",
        "html-and-body": b"html, body { margin: 0 } body.c > p:first-child {}"
                         b" :root { --x: url(p.png) }",
    }


def hhc(entries):
    """A .hhc around entries of (depth, name, local)."""
    text = "<HTML><BODY><OBJECT type=\"text/site properties\"></OBJECT>\n"
    depth = -1
    for level, name, local in entries:
        text += "<UL>\n" * (level - depth) + "</UL>\n" * (depth - level)
        depth = level
        text += ("<LI> <OBJECT type=\"text/sitemap\">"
                 "<param name=\"Name\" value=\"%s\">"
                 "<param name=\"Local\" value=\"%s\"></OBJECT>\n" % (name, local))
    text += "</UL>\n" * (depth + 1)
    return text + "</BODY></HTML>\n"


def compiled_chm(options, contents, files):
    """A CHM compiled by chmcmd (Free Pascal's CHM compiler) from a project
    of the given [OPTIONS] lines, .hhc text (or None) and files."""
    with tempfile.TemporaryDirectory() as folder:
        project = "[OPTIONS]\nCompiled file=book.chm\n" + options
        if contents is not None:
            project += "Contents file=toc.hhc\n"
            with open(os.path.join(folder, "toc.hhc"), "wb") as f:
                f.write(contents.encode("latin-1"))
        project += "\n[FILES]\n"
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            project += name + "\n"
        with open(os.path.join(folder, "book.hhp"), "w", encoding="latin-1") as f:
            f.write(project)
        subprocess.run(["chmcmd", "--no-html-scan", "book.hhp"], cwd=folder,
                       stdout=subprocess.DEVNULL, check=True)
        with open(os.path.join(folder, "book.chm"), "rb") as f:
            return f.read()


def chm_seeds():
    page = b"<html><body><p id=\"x\">%s</p><a href=\"%s\">next</a></body></html>"
    return {
        "small-book": compiled_chm(
            "Title=Small Help\nLanguage=0x409 English\n",
            hhc([(0, "Intro", "html/intro.htm"), (1, "Two", "html/chap/two.htm#x"),
                 (0, "Again", "HTML/Chap/Two.htm"), (0, "Gone", "gone.htm")]),
            {"html/intro.htm": page % (b"Intro", b"Chap/Two.HTM#x")
             + b"<img src=\"../Icons/A.gif\"><link rel=stylesheet href=\"../s.css\">",
             "html/chap/two.htm": page % (b"Two", b"../intro.htm"),
             "html/extra.htm": page % (b"Extra", b"intro.htm"),
             "icons/a.gif": b"GIF89a\x01\x00\x01\x00",
             "s.css": b"p{color:red;background:url(icons/a.gif)}"}),
        "russian": compiled_chm(
            "Title=\xcb\xe8\xf1\xf2\nLanguage=0x419 Russian\n",
            hhc([(0, "\xcf\xf0\xe8", "a.htm")]),
            {"a.htm": b"<p>\xcf\xf0\xe8\xe2\xe5\xf2</p>"}),
        "no-contents": compiled_chm("Title=None\n", None,
                                    {"a.htm": b"<p>A</p>"}),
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
    write_corpus("epub", dict({"small-book": epub_bytes()}, **hostile_epubs()))
    write_corpus("complete", dict(complete_seeds(), **{
        "hostile-" + name: chapter
        for name, chapter in hostile_chapters().items()}))
    write_corpus("css", css_seeds())
    write_corpus("chm", chm_seeds())


if __name__ == "__main__":
    main()
