// A CHM as a book: its title, its table of contents and its reading order.
//
// The reading order is the table of contents' (chm_contents.h): each page
// that an entry opens, once, at its first entry; a page that the CHM holds
// but no entry opens is not part of the book.  An entry's page is named as
// the help viewer names it: relative to the .hhc, or from the CHM's root
// when it begins with '/', with '\' as '/', and "ms-its:book.chm::/page.htm"
// (or "mk:@MSITStore:...") taken as the page of this CHM when it names this
// CHM's file; an entry that opens a web page, another CHM or a file that is
// no page (.htm, .html, .xhtml, .xht, .shtml) opens nothing of the book.  A page that an entry opens but the CHM lacks is missing: it
// is counted, and left out.
//
// The .hhc, and the title, are read in the code page of the CHM's language
// when they are not UTF-8 (chm_system.h).  The title is the CHM's own, else
// the label of the contents' first entry.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_CHM_BOOK_H_
#define LEAFWRIGHT_CONVERSION_BOOK_CHM_BOOK_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "conversion/book/book_source.h"
#include "conversion/book/chm_archive.h"
#include "conversion/files/report.h"

namespace leafwright {

// One entry of the book's table of contents.
struct ChmTocEntry {
  int depth = 0;
  std::string label;  // UTF-8
  // The page's root-relative name as the CHM stores it, percent-escaped
  // ('%', '#', '?'), with "#fragment" when the entry names one; empty for
  // an entry that opens nothing of the book.
  std::string href;
};

struct ChmBook {
  std::string title;      // UTF-8; empty when the CHM has none
  std::string code_page;  // of its language: the encoding of undeclared text
  std::vector<ChmTocEntry> contents;
  std::vector<std::string> pages;  // root-relative names as stored, in order
  std::size_t missing = 0;         // pages the contents open that are missing
  // Those pages, named as messages name the CHM's files, each linked from
  // the contents file.
  std::vector<MissingPage> missing_pages;
};

// What a link (an entry's Local, an href) found in the file `base` of this
// CHM opens inside it: a reference relative to base, from the root when it
// begins with '/' (with '\' as '/'), or an "ms-its:", "mk:@MSITStore:" or
// "its:" link to a page of the CHM named chm_file_name ("ms-its:book.chm::/a.htm").
// Nothing for a link to another CHM, a web page, or a file that is no page.
std::optional<BookReference> ChmPageOfLink(std::string link, const std::string& base,
                                           const std::string& chm_file_name);

// True when the name is of a page (.htm, .html, .xhtml, .xht, .shtml, in
// any case): a picture or a download that an entry opens is no page.
bool IsChmPageName(const std::string& name);

// A stored name as a URL names it: '%', '#' and '?' percent-escaped.
std::string EscapedChmName(const std::string& name);

// Reads the book of an open CHM.  Returns an empty text, or why the CHM is
// no book: "the CHM has no table of contents (.hhc)", "the table of
// contents opens no page of the CHM", ...
std::string ReadChmBook(ChmArchive& chm, const std::string& chm_file_name,
                        ChmBook* book);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_CHM_BOOK_H_
