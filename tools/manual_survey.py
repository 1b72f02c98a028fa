#!/usr/bin/env python3
"""Joins a list of real HTML manuals with leafwright-convert and measures
how close each joined book comes to the manual a reader has in front of
them: the pages the manual reaches, the pages the book holds, the page
furniture (navigation bars, footers, banners) the book still repeats, the
links that lead out of the book, and the time.

    tools/manual_survey.py CONVERTER MANUALS.tsv OUTPUT_DIR [--only NAME ...]

MANUALS.tsv has one manual a line, tab-separated: a name, the tool that
made the manual, the path of the page a reader would open (relative to the
list's own folder, or absolute) and free notes; lines starting with '#' are
comments.  Each manual is joined into OUTPUT_DIR/NAME.html (at most 300 s
each, one after another).  OUTPUT_DIR gets survey.md (a Markdown table, one
row per manual) and survey.json (every figure, for comparing two runs).

Only Python's standard library is used.

What is measured, per manual:
  found    HTML pages reached from the entry page by following links (href
           of a, area and link, src of frame and iframe; a folder's link
           opens its index.html), staying inside the entry page's folder; a
           CHM's pages as chmls lists them, when that program is there.
           (nav) of them serve navigation only, by their exact names: search
           and 404 pages, generated indexes (genindex, py-modindex), mdBook's
           print.html, and source views (_sources/, _modules/, src/).
  lost     found - nav - joined; then the number of those pages (not nav)
           whose text the book lacks: the start of the longest text of a
           block without child blocks, under a third link text, that no other
           page has, looked for in the book's text.
  joined   the documents of the book: the <section> elements the writer
           puts around each joined page.
  missing  the count in the success message's second line, when it has one.
  furniture  texts of blocks (p, div, li, td, span, nav, footer, ..., and the
           text between a block's child blocks; white space collapsed, 8
           characters or more, headings themselves left out) that stand in
           at least half of the sections and more than once in the book.  A
           text that only ever stands inside a longer one is counted with
           it.  Those that stand at most 3 times in any section (once, or
           a bar above and below) are the page furniture; the others, more
           often on some page, are repeated content (type names in
           tables).  Not measured in a book of fewer than 4 sections.
  broken   hrefs of the book that lead to a file (a path, not '#...' and
           without a scheme): "in" inside the manual's folder, "out" an
           absolute path or one that leaves it (another manual); plus '#id'
           links to an id the book does not have.
  time     wall seconds of the run, and its exit status.
"""

import argparse
import html
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import time
import urllib.parse
from collections import Counter

TIMEOUT_SECONDS = 300
PAGE_SUFFIXES = (".html", ".htm", ".xhtml", ".xht")
LINK_RELS = {"next", "prev", "previous", "up", "contents", "start", "first",
             "last", "index", "toc", "chapter", "section", "subsection",
             "appendix", "glossary", "home", "top"}
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")
# The writer's own sections: a source's section whose id repeats an earlier
# one gets the id "doc-N-..." instead, so the id is exactly "doc-N".
SECTION_START = re.compile(rb'^<section id="doc-[0-9]+"', re.M)
SPACE = re.compile(r"\s+")

# Blocks whose text is a candidate for furniture.  Inline elements other
# than span are part of their block's text.
TEXT_BLOCKS = {"p", "div", "li", "td", "th", "dt", "dd", "footer", "header",
               "nav", "aside", "span", "address", "blockquote", "pre",
               "caption", "figcaption", "button", "label", "summary",
               "details", "dialog", "form", "table", "ul", "ol", "dl",
               "center", "small", "section", "article", "menu", "select",
               "option", "tr"}
HEADINGS = {"h1", "h2", "h3", "h4", "h5", "h6"}
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
        "meta", "param", "source", "track", "wbr", "frame", "keygen"}
SKIPPED_TEXT = {"script", "style", "template", "noscript"}
# An open element that a new start tag of these kinds closes, as a browser
# would.
IMPLIED_END = {
    "li": {"li"}, "dt": {"dt", "dd"}, "dd": {"dt", "dd"},
    "td": {"td", "th"}, "th": {"td", "th"}, "tr": {"tr", "td", "th"},
    "option": {"option"},
}
CLOSES_P = {"p", "div", "ul", "ol", "dl", "table", "pre", "blockquote",
            "h1", "h2", "h3", "h4", "h5", "h6", "section", "article", "nav",
            "header", "footer", "aside", "form", "address", "hr", "menu",
            "details", "dialog", "figure", "center"}
MIN_TEXT = 8
# In a book of fewer sections, "half of them" says little.
SMALLEST_BOOK = 4


def collapse(text):
    return SPACE.sub(" ", text).strip()


# ---------------------------------------------------------------- crawling

class LinkCollector(html.parser.HTMLParser):
    """The link targets of one page, as written."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.targets = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in ("a", "area") and attrs.get("href"):
            self.targets.append(attrs["href"])
        elif tag == "link" and attrs.get("href"):
            rels = set((attrs.get("rel") or "").lower().split())
            if rels & LINK_RELS:
                self.targets.append(attrs["href"])
        elif tag in ("frame", "iframe") and attrs.get("src"):
            self.targets.append(attrs["src"])

    handle_startendtag = handle_starttag


def page_links(path):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")  # bytes kept as they are
    collector = LinkCollector()
    try:
        collector.feed(text)
        collector.close()
    except Exception:  # html.parser gives up on a few broken pages
        pass
    return collector.targets


def resolve(page, href, root):
    """The file a link of page leads to, inside root, or None."""
    href = href.strip()
    if not href or href.startswith("#") or SCHEME.match(href):
        return None
    href = href.split("#", 1)[0].split("?", 1)[0]
    if not href:
        return None
    name = urllib.parse.unquote(href, encoding="latin-1")
    target = os.path.normpath(
        os.path.join(os.path.dirname(page), os.fsdecode(name.encode("latin-1"))))
    if target != root and not target.startswith(root + os.sep):
        return None
    return target


def as_page(path):
    """The page a link to path opens: a folder opens its index.html."""
    if os.path.isdir(path):
        for name in ("index.html", "index.htm"):
            if os.path.isfile(os.path.join(path, name)):
                return os.path.join(path, name)
        return None
    if path.lower().endswith(PAGE_SUFFIXES) and os.path.isfile(path):
        return path
    return None


# Pages that serve navigation only, by their exact names: a search page,
# generated indexes, a print-all page, source views.
NAVIGATION_NAMES = re.compile(
    r"^(search|genindex|genindex-all|genindex-[A-Za-z_]+|py-modindex|404|print)"
    r"\.html$")
NAVIGATION_FOLDERS = {"_sources", "_modules", "src"}


def is_navigation(relative):
    parts = relative.split(os.sep)
    return parts[0] in NAVIGATION_FOLDERS or bool(NAVIGATION_NAMES.match(parts[-1]))


def crawl(entry):
    """The pages reached from entry, in the order they were first seen."""
    entry = os.path.normpath(os.path.abspath(entry))
    root = os.path.dirname(entry)
    seen = {entry}
    order = [entry]
    index = 0
    while index < len(order):
        page = order[index]
        index += 1
        for href in page_links(page):
            target = resolve(page, href, root)
            target = as_page(target) if target else None
            if target and target not in seen:
                seen.add(target)
                order.append(target)
    return [os.path.relpath(p, root) for p in order]


def chm_pages(chm):
    """The HTML pages a CHM holds, by chmls, or None without it."""
    chmls = shutil.which("chmls")
    if not chmls:
        return None
    try:
        listing = subprocess.run([chmls, chm], capture_output=True,
                                 timeout=TIMEOUT_SECONDS).stdout
    except (OSError, subprocess.SubprocessError):
        return None
    names = []
    for line in listing.decode("utf-8", "replace").splitlines():
        name = line.rsplit(None, 1)[-1] if line.strip() else ""
        if name.startswith("/") and not name.startswith(("/#", "/$")) \
                and name.lower().endswith(PAGE_SUFFIXES):
            names.append(name)
    return names


# ---------------------------------------------------------------- the book

class Block:
    __slots__ = ("tag", "parts", "heading", "child_text", "run", "children",
                 "link_chars")

    def __init__(self, tag, heading=False):
        self.tag = tag
        self.parts = []
        self.heading = heading
        self.child_text = None  # the text of its last child block with text
        self.run = []  # its own text since its last child block or rule
        self.children = False
        self.link_chars = 0  # how much of its text is the text of links


class BlockTexts(html.parser.HTMLParser):
    """The texts of the blocks of one section, and its ids and links."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []  # open elements: (tag, Block or None)
        self.texts = []
        self.leaf_texts = []  # of blocks without child blocks
        self.headings = []
        self.ids = []
        self.hrefs = []
        self.skip = 0
        self.links = 0  # a elements open

    def _close(self, position):
        while len(self.stack) > position:
            tag, block = self.stack.pop()
            if tag in SKIPPED_TEXT:
                self.skip = max(0, self.skip - 1)
            elif tag == "a":
                self.links = max(0, self.links - 1)
            if block is None:
                continue
            if block.children:
                self._end_run(block)
            text = collapse("".join(block.parts))
            # A wrapper around one block with text (and others without)
            # is that block.
            if block.heading:
                if text:
                    self.headings.append(text)
            elif len(text) >= MIN_TEXT and text != block.child_text:
                self.texts.append(text)
                raw = sum(len(part) for part in block.parts)
                if not block.children and 3 * block.link_chars < raw:
                    self.leaf_texts.append(text)
            parent = self._innermost_block()
            if parent is not None:
                parent.parts.append(" " + "".join(block.parts) + " ")
                parent.link_chars += block.link_chars
                if text:
                    parent.child_text = text if parent.child_text is None else ""

    def _end_run(self, block):
        """Text that stands between the child blocks of a block (links of
        a bar written straight into the body, say) counts as a block of
        its own."""
        text = collapse("".join(block.run))
        block.run = []
        if not block.heading and len(text) >= MIN_TEXT:
            self.texts.append(text)

    def _innermost_block(self):
        for tag, block in reversed(self.stack):
            if block is not None:
                return block
        return None

    def _close_implied(self, tag):
        ends = IMPLIED_END.get(tag, set())
        if tag in CLOSES_P:
            ends = ends | {"p"}
        if not ends or not self.stack:
            return
        # Only the innermost few elements: a list item closes the item
        # that is open in its own list, not one further out.
        for position in range(len(self.stack) - 1,
                              max(-1, len(self.stack) - 4), -1):
            open_tag = self.stack[position][0]
            if open_tag in ends:
                self._close(position)
                return
            if open_tag in ("ul", "ol", "dl", "table", "div", "select"):
                return

    def _note_attributes(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name == "id" or (name == "name" and tag == "a"):
                self.ids.append(value)
            elif name == "href" and tag in ("a", "area", "link"):
                self.hrefs.append(value)

    def handle_starttag(self, tag, attrs):
        self._note_attributes(tag, attrs)
        if tag in VOID:
            if tag == "hr":
                self._start_child()
            return
        self._close_implied(tag)
        if tag in TEXT_BLOCKS or tag in HEADINGS:
            self._start_child()
        if tag == "a":
            self.links += 1
        if tag in SKIPPED_TEXT:
            self.skip += 1
            self.stack.append((tag, None))
        elif tag in TEXT_BLOCKS:
            self.stack.append((tag, Block(tag)))
        elif tag in HEADINGS:
            self.stack.append((tag, Block(tag, heading=True)))
        else:
            self.stack.append((tag, None))

    def handle_startendtag(self, tag, attrs):
        self._note_attributes(tag, attrs)

    def handle_endtag(self, tag):
        for position in range(len(self.stack) - 1, -1, -1):
            if self.stack[position][0] == tag:
                self._close(position)
                return

    def _start_child(self):
        block = self._innermost_block()
        if block is not None:
            self._end_run(block)
            block.children = True

    def handle_data(self, data):
        if self.skip:
            return
        block = self._innermost_block()
        if block is not None:
            block.parts.append(data)
            block.run.append(data)
            if self.links:
                block.link_chars += len(data)

    def finish(self):
        try:
            self.close()
        except Exception:
            pass
        self._close(0)


def parse_part(text):
    parser = BlockTexts()
    try:
        parser.feed(text)
    except Exception:
        pass
    parser.finish()
    return parser


CHARSET = re.compile(rb"""charset\s*=\s*["']?([A-Za-z0-9_.:-]+)""", re.I)
FINGERPRINT_LENGTH = 60


def page_text(data):
    """A page's bytes as text: UTF-8, else the charset it declares."""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        pass
    declared = CHARSET.search(data[:4096])
    try:
        return data.decode(declared.group(1).decode("ascii") if declared else "cp1252",
                           "replace")
    except LookupError:
        return data.decode("cp1252", "replace")


def leaf_texts(path):
    with open(path, "rb") as f:
        return parse_part(page_text(f.read())).leaf_texts


def fingerprints(paths):
    """For each page, the start of its longest text of a block without
    child blocks, less than a third of it link text (a navigation bar is
    rightly left out of the book), that no other page has (a class page
    repeats the first sentence of each method's page): a text that the
    page's section in the book holds too, whatever was removed around it.
    None for a page without such a text."""
    texts = [set(t for t in leaf_texts(path) if len(t) >= 20) for path in paths]
    pages_of = Counter()
    for page_texts in texts:
        pages_of.update(page_texts)
    marks = []
    for page_texts in texts:
        own = [t for t in page_texts if pages_of[t] == 1]
        marks.append(max(own, key=len)[:FINGERPRINT_LENGTH] if own else None)
    return marks


MARKUP = re.compile(r"<!--.*?-->|<(script|style)\b.*?</\1\s*>|<[^>]*>", re.S | re.I)


def plain_text(book):
    """The book's text with its markup taken out, white space collapsed."""
    return collapse(html.unescape(MARKUP.sub("", book.decode("utf-8", "replace"))))


def pages_not_in_book(root, pages, book_path):
    """The pages (not navigation) whose fingerprint the book lacks, and the
    number of pages that have none to look for."""
    with open(book_path, "rb") as f:
        text = plain_text(f.read())
    absent = []
    unknown = 0
    pages = [page for page in pages if not is_navigation(page)]
    marks = fingerprints([os.path.join(root, page) for page in pages])
    for page, mark in zip(pages, marks):
        if mark is None:
            unknown += 1
        elif mark not in text:
            absent.append(page)
    return absent, unknown


def split_sections(book):
    """The book's head part and the text of each joined document."""
    starts = [m.start() for m in SECTION_START.finditer(book)]
    if not starts:
        return book, []
    end = book.rfind(b"</body>")
    if end < starts[-1]:
        end = len(book)
    sections = [book[a:b] for a, b in zip(starts, starts[1:] + [end])]
    return book[:starts[0]], sections


def furniture(section_texts):
    """(text, count, most in one section) of the texts that stand in at least half of
    the sections and more than once, most repeated first; a text that only
    stands inside a longer one of them is left to that one."""
    sections = len(section_texts)
    if sections < SMALLEST_BOOK:
        return []
    in_sections = Counter()
    total = Counter()
    most_in_one = Counter()
    for texts in section_texts:
        counts = Counter(texts)
        total.update(counts)
        in_sections.update(counts.keys())
        for text, count in counts.items():
            if count > most_in_one[text]:
                most_in_one[text] = count
    found = [(t, total[t]) for t, n in in_sections.items()
             if 2 * n >= sections and total[t] > 1]
    sections_of = in_sections
    found.sort(key=lambda item: (-item[1], -len(item[0])))
    kept = []
    for text, count in found:
        if any(text in longer and longer_count >= count
               for longer, longer_count in kept if len(longer) > len(text)):
            continue
        kept.append((text, count))
    # A longer text seen later can still hold an earlier, shorter one.
    result = []
    for text, count in kept:
        if any(text in other and other_count >= count and len(other) > len(text)
               for other, other_count in kept):
            continue
        result.append((text, count, most_in_one[text]))
    return result


def once_a_page(item):
    """Furniture stands once on a page, or a few times (a bar above and
    below the text); a text that stands more often on one page (a type name in a
    table, a product's name) is that page's content, even when it is on
    every page."""
    text, count, most_in_one_section = item
    return most_in_one_section <= 3


def inside(root, target):
    if root is None:
        return True
    name = urllib.parse.unquote(target)
    resolved = os.path.normpath(os.path.join(root, name))
    return resolved == root or resolved.startswith(root + os.sep)


def measure_book(path, root):
    with open(path, "rb") as f:
        book = f.read()
    head, sections = split_sections(book)
    ids = set()
    hrefs = []
    section_texts = []
    section_headings = []
    for part in [head] + sections:
        parser = parse_part(part.decode("utf-8", "replace"))
        ids.update(parser.ids)
        hrefs.extend(parser.hrefs)
        if part is not head:
            section_texts.append(parser.texts)
            section_headings.append(parser.headings)
    file_links = Counter()
    outside_links = Counter()
    missing_ids = Counter()
    for href in hrefs:
        href = href.strip()
        if href.startswith("#"):
            if len(href) > 1 and urllib.parse.unquote(href[1:]) not in ids \
                    and href[1:] not in ids:
                missing_ids[href] += 1
        elif href and not SCHEME.match(href):
            target = href.split("#", 1)[0]
            # Judged from the entry page's folder (the page that held the
            # link is not known any more): a page in a subfolder that
            # links "../x.html" counts as outside.
            if (target.startswith("/") and root is not None) or \
                    not inside(root, target):
                outside_links[target] += 1
            else:
                file_links[target] += 1
    texts = furniture(section_texts)
    page_furniture = [t for t in texts if once_a_page(t)]
    repeated = [t for t in texts if not once_a_page(t)]
    headings = furniture([[h for h in hs if len(h) >= 4] for hs in section_headings])
    text = book.decode("utf-8", "replace")
    return {
        "joined": len(sections),
        "bytes": len(book),
        "furniture_texts": len(page_furniture),
        "furniture": [[t[:120], n] for t, n, _ in page_furniture[:20]],
        "repeated_texts": len(repeated),
        "repeated": [[t[:120], n] for t, n, _ in repeated[:10]],
        "headings_on_half": [[t[:80], n] for t, n, _ in headings[:10]],
        "file_links": sum(file_links.values()),
        "file_link_targets": file_links.most_common(10),
        "outside_links": sum(outside_links.values()),
        "outside_link_targets": outside_links.most_common(10),
        "missing_ids": sum(missing_ids.values()),
        "missing_id_targets": missing_ids.most_common(5),
        "replacement_chars": text.count("\ufffd"),
    }


# ---------------------------------------------------------------- running

def read_manuals(tsv):
    base = os.path.dirname(os.path.abspath(tsv))
    manuals = []
    with open(tsv, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t") + ["", "", "", ""]
            name, maker, entry, notes = (field.strip() for field in fields[:4])
            manuals.append({"name": name, "maker": maker, "notes": notes,
                            "entry": os.path.join(base, entry)})
    return manuals


MISSING_COUNT = re.compile(r"(\d+)[^\n]*miss|miss[^\n]*?(\d+)", re.I)


def convert(converter, entry, output):
    if os.path.exists(output):
        os.remove(output)
    started = time.monotonic()
    try:
        run = subprocess.run([converter, "-o", output, entry],
                             capture_output=True, timeout=TIMEOUT_SECONDS)
        status = run.returncode
        message = (run.stdout + run.stderr).decode("utf-8", "replace").strip()
    except subprocess.TimeoutExpired:
        status, message = "timeout", "stopped after %d s" % TIMEOUT_SECONDS
    return status, message, time.monotonic() - started


def missing_pages(message):
    lines = message.splitlines()
    if len(lines) < 2:
        return 0
    for line in lines[1:]:
        match = MISSING_COUNT.search(line)
        if match:
            return int(match.group(1) or match.group(2))
    return None


def survey(converter, manual, out_dir):
    entry = manual["entry"]
    row = dict(manual)
    if entry.lower().endswith(".chm"):
        pages = chm_pages(entry)
        row["found"] = len(pages) if pages is not None else None
    else:
        pages = crawl(entry)
        row["found"] = len(pages)
        row["navigation_pages"] = [p for p in pages if is_navigation(p)]
    output = os.path.join(out_dir, manual["name"].replace("/", "_") + ".html")
    status, message, seconds = convert(converter, entry, output)
    row.update(status=status, message=message, seconds=round(seconds, 2),
               missing=missing_pages(message) if status == 0 else None)
    if status == 0 and os.path.isfile(output):
        # A CHM's links are paths inside the CHM: every one is "in".
        root = None if entry.lower().endswith(".chm") else \
            os.path.dirname(os.path.normpath(os.path.abspath(entry)))
        row.update(measure_book(output, root))
        if root is not None:
            absent, unknown = pages_not_in_book(root, pages, output)
            row["pages_not_in_book"] = absent
            row["pages_without_fingerprint"] = unknown
    return row


def cell(text):
    return str(text).replace("|", "\\|").replace("\n", " ")


def top_example(count, examples):
    if not examples:
        return "%d" % count
    text, times = examples[0]
    if len(text) > 50:
        text = text[:50] + "..."
    return '%d ("%s" x %d)' % (count, text, times)


def markdown(rows):
    lines = ["| manual | maker | found (nav) | joined | lost / text absent | missing | "
             "furniture (once a page) | repeated texts (many a page) | "
             "broken: in + out + #id | time s | status |",
             "|---|---|---:|---:|---:|---:|---|---|---:|---:|---|"]
    for row in rows:
        joined = row.get("joined")
        found = row.get("found")
        navigation = len(row.get("navigation_pages", []))
        found_cell = "-" if found is None else (
            "%d (%d)" % (found, navigation) if navigation else "%d" % found)
        lost = "-" if found is None or joined is None else \
            max(0, found - navigation - joined)
        if "pages_not_in_book" in row:
            lost = "%s / %d" % (lost, len(row["pages_not_in_book"]))
        if joined is not None:
            furniture_cell = top_example(row["furniture_texts"], row["furniture"])
            repeated_cell = top_example(row["repeated_texts"], row["repeated"])
            broken = "%d + %d + %d" % (row["file_links"], row["outside_links"],
                                       row["missing_ids"])
        else:
            joined = furniture_cell = repeated_cell = broken = "-"
        missing = "-" if row.get("missing") is None else row["missing"]
        if row["status"] == 0:
            status = "ok"
        else:
            last = row["message"].splitlines()[-1] if row["message"] else ""
            status = "%s: %s" % (row["status"], last)
        if row.get("replacement_chars"):
            status += ", %d U+FFFD" % row["replacement_chars"]
        lines.append("| %s |" % " | ".join(cell(c) for c in (
            row["name"], row["maker"], found_cell, joined, lost, missing,
            furniture_cell, repeated_cell, broken, "%.2f" % row["seconds"],
            status)))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("converter")
    parser.add_argument("manuals")
    parser.add_argument("output_dir")
    parser.add_argument("--only", nargs="*", default=None,
                        help="survey only the manuals of these names")
    args = parser.parse_args()
    converter = os.path.abspath(args.converter)
    os.makedirs(args.output_dir, exist_ok=True)
    rows = []
    for manual in read_manuals(args.manuals):
        if args.only and manual["name"] not in args.only:
            continue
        row = survey(converter, manual, args.output_dir)
        rows.append(row)
        print("%-28s found %-6s joined %-6s %6.2f s  %s" % (
            row["name"], row.get("found"), row.get("joined", "-"),
            row["seconds"], row["status"]), flush=True)
    with open(os.path.join(args.output_dir, "survey.json"), "w",
              encoding="utf-8") as f:
        json.dump(rows, f, ensure_ascii=False, indent=1)
    with open(os.path.join(args.output_dir, "survey.md"), "w",
              encoding="utf-8") as f:
        f.write(markdown(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
