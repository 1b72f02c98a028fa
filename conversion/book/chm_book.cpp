/*
 * Turns an open CHM into a title, a contents list and a reading order. ReadChmBook settles the
 * code page first, finds the contents file, reads it through a source given that code page, and
 * sends each entry's link through ChmPageOfLink. A link ends as a held page, a missing page or
 * nothing of this book, and its entry keeps its place in the contents in each case. Names are
 * matched without regard to letter case but listed as the CHM stores them.
 */
#include "conversion/book/chm_book.h"

#include <optional>
#include <unordered_set>

#include "conversion/book/chm_contents.h"
#include "conversion/book/chm_system.h"
#include "conversion/book/code_page_source.h"

namespace leafwright {
namespace {

const char kNoContents[] = "the CHM has no table of contents (.hhc)";
const char kContentsUnreadable[] = "the CHM's table of contents cannot be read";
const char kTooManyEntries[] =
    "the table of contents has more than 250000 entries";
const char kNoPage[] = "the table of contents opens no page of the CHM";

bool EndsWithHhc(const std::string& name) {
  return name.size() > 4 && AsciiLowered(name.substr(name.size() - 4)) == ".hhc";
}

// The .hhc's root-relative name: the one the CHM names, else the first
// .hhc in its root, else the first anywhere.
std::string ContentsName(const ChmArchive& chm, const std::string& named) {
  std::string name = named;
  for (char& c : name) c = c == '\\' ? '/' : c;
  while (!name.empty() && name[0] == '/') name.erase(0, 1);
  // A named file that the CHM lacks is no failure: the search below takes over.
  if (!name.empty() && chm.Holds(name)) return *chm.StoredName(name);
  std::string anywhere;
  for (const std::string& file : chm.FileNames()) {
    if (!EndsWithHhc(file)) continue;
    // A root file wins even when listed later: with "a/x.hhc" before "y.hhc", the answer is
    // "y.hhc".
    if (file.find('/') == std::string::npos) return file;
    if (anywhere.empty()) anywhere = file;
  }
  return anywhere;
}

}  // namespace

bool IsChmPageName(const std::string& name) {
  std::size_t dot = name.rfind('.');
  // A slash after the last dot means the dot belongs to a folder, as in "v1.2/readme", which has
  // no extension.
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) {
    return false;
  }
  std::string extension = AsciiLowered(name.substr(dot + 1));
  return extension == "htm" || extension == "html" || extension == "xhtml" ||
         extension == "xht" || extension == "shtml";
}

namespace {

std::string LastComponent(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Works in one pass over the input, so an added '%' is not escaped again: "a#1%.htm" gives
// "a%231%25.htm".
std::string EscapedChmName(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '%') {
      out += "%25";
    } else if (c == '#') {
      out += "%23";
    } else if (c == '?') {
      out += "%3F";
    } else {
      out += c;
    }
  }
  return out;
}

// For book.chm, "ms-its:C:\help\book.chm::/html/a.htm#x" loses its prefix, matches on the last
// component "book.chm", and leaves "/html/a.htm#x", which resolves from the root to "html/a.htm"
// with fragment "x".
std::optional<BookReference> ChmPageOfLink(std::string link, const std::string& base,
                                           const std::string& chm_file_name) {
  for (char& c : link) c = c == '\\' ? '/' : c;
  std::size_t colons = link.find("::");
  std::string from = base;
  if (colons != std::string::npos) {
    std::string file = link.substr(0, colons);
    std::string lower = AsciiLowered(file);
    for (const char* scheme : {"ms-its:", "mk:@msitstore:", "its:"}) {
      std::string prefix = scheme;
      if (lower.compare(0, prefix.size(), prefix) == 0) {
        file.erase(0, prefix.size());
        break;
      }
    }
    if (AsciiLowered(LastComponent(file)) !=
        AsciiLowered(LastComponent(chm_file_name))) {
      return std::nullopt;
    }
    link.erase(0, colons + 2);
    from.clear();
  }
  if (!link.empty() && link[0] == '/') {
    // A link of slashes only is erased whole, since the search then gives npos.
    link.erase(0, link.find_first_not_of('/'));
    from.clear();
  }
  // An empty link would otherwise resolve to base itself.
  if (link.empty()) return std::nullopt;
  std::optional<BookReference> page = ResolveBookReference(from, link);
  if (!page || !IsChmPageName(page->name)) return std::nullopt;
  return page;
}

std::string ReadChmBook(ChmArchive& chm, const std::string& chm_file_name,
                        ChmBook* book) {
  *book = ChmBook();
  ChmSystem system = ReadChmSystem(chm);
  book->code_page = CodePageOfLanguage(system.language);
  book->title = ChmTextInUtf8(system.title, book->code_page);
  std::string contents_name = ContentsName(chm, system.contents);
  if (contents_name.empty()) return kNoContents;
  std::string hhc;
  CodePageSource texts(chm, book->code_page);
  if (texts.ReadWhole(contents_name, &hhc) != 0) return kContentsUnreadable;
  ChmContents contents = ReadChmContents(hhc);
  if (contents.too_many) return kTooManyEntries;
  // Must come before the loop, which moves the names out of the entries.
  if (book->title.empty() && !contents.entries.empty()) {
    book->title = contents.entries[0].name;
  }
  std::unordered_set<std::string> taken;
  std::unordered_set<std::string> missing;
  for (ChmContentsEntry& entry : contents.entries) {
    ChmTocEntry toc{entry.depth, std::move(entry.name), std::string()};
    std::optional<BookReference> page =
        ChmPageOfLink(entry.local, contents_name, chm_file_name);
    if (page && chm.Holds(page->name)) {
      const std::string& stored = *chm.StoredName(page->name);
      toc.href = EscapedChmName(stored);
      if (page->has_fragment) toc.href += "#" + EscapedChmName(page->fragment);
      // Entries for "a.htm#one" and "A.htm#two" give two contents lines but one page, at the place
      // of the first.
      if (taken.insert(AsciiLowered(stored)).second) book->pages.push_back(stored);
    } else if (page && missing.insert(AsciiLowered(page->name)).second) {
      ++book->missing;
      book->missing_pages.push_back(
          MissingPage{chm.DisplayName(page->name), chm.DisplayName(contents_name)});
    }
    // Reached for every entry; href stays empty when the page is missing or not of this book.
    book->contents.push_back(std::move(toc));
  }
  // Here *book already holds the title, the contents and the missing pages, so a caller can still
  // report them.
  if (book->pages.empty()) return kNoPage;
  return std::string();
}

}  // namespace leafwright
