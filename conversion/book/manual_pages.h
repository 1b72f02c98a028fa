// The reading order of an HTML manual: which pages of the manual are joined,
// and in which order.
//
// First every page is found: from the entry page on, every page that a
// page read links to (by <a>, <area>, "next", "up", "contents", frames or
// a redirect) is read too, pages that are not joined (indexes, search
// pages) included, so that pages reached only through an index still have
// their place.  Source views are not read.
//
// Then the manual's own structure orders them:
//
// - the entry page, then its "next" chain (manual_page.h);
// - the contents: the entry page's links (and those of the page its
//   rel="contents" names); a listed page that the chain misses goes after
//   the listed page before it;
// - the "up" tree: after each page of the order come the pages that name
//   it as their "up" and are not placed yet, siblings in their own "next"
//   order, after the siblings already placed (so texinfo's chapters, whose
//   "next" leads to the next chapter only, bring their sections, and node
//   pages that only an index and their neighbours link to come after their
//   parent);
// - every page joined continues its own "next" chain, after its children;
// - last, a page that a joined page links to but that none of the above
//   places (a cross reference only) joins at the end, in the order the
//   joined pages link to them.
//
// A page that the structure places is a chapter whatever it is, an index
// too (texinfo's "Concept Index", DocBook's ix01.html, GTK-Doc's
// api-index-full.html).  Only pages that serve navigation (PageRole: search
// pages, generated indexes, print-all pages) are left out when nothing but
// the contents or a cross reference leads to them; source views are never
// joined.  A frameset entry page is not joined itself: its frames are, in
// order, each a start of the structure.
//
// Each page once: a page whose bytes are those of a page already taken
// (the same file under two names, a symbolic link, an index.html that is a
// copy of the first chapter) joins as that page, and so does a redirect
// page (<meta http-equiv="refresh"> to another page of the manual that can
// be joined) as the page it leads to; links to such a name lead to the
// page taken.  No page outside the root is read (the source refuses it).
//
// A page that a joined page links to or names but that cannot be found
// (missing, or a folder on the way missing) is missing, each name once; it
// ends a chain but not the manual.  A page that the structure of a joined
// page names ("next", "up", "contents", a frame) and that is neither joined
// nor missing (a source view, a page that cannot be read, one beyond the
// bound) is counted as not joined.
//
// Bounded: at most kMostManualPages pages are read and at most
// kMostManualNames names are held, whatever the pages link to, so a link
// graph of a million pages ends, as a loop does.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_MANUAL_PAGES_H_
#define LEAFWRIGHT_CONVERSION_BOOK_MANUAL_PAGES_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/book/book_documents.h"
#include "conversion/book/book_source.h"
#include "conversion/book/manual_page.h"
#include "conversion/files/report.h"

namespace leafwright {

constexpr std::size_t kMostManualPages = 50000;
constexpr std::size_t kMostManualNames = 200000;
// Links held for the contents, over all pages.
constexpr std::size_t kMostManualLinks = 4000000;

struct ManualOrder {
  BookDocuments pages;  // root-relative names, in reading order
  // Another name of a joined page (a copy, a link, a redirect), and the
  // name it joins as.
  std::vector<std::pair<std::string, std::string>> aliases;
  std::size_t missing = 0;  // linked pages that could not be found
  // The missing pages, in reading order of the joined page that first
  // named each, by their display names (BookSource::DisplayName).
  std::vector<MissingPage> missing_pages;
  // Pages that the structure names but that are not joined.
  std::size_t not_joined = 0;
  // More pages were linked than are read: the manual stops at the bound.
  bool bounded = false;
};

// What one page says (manual_page.h): its text (UTF-8, no byte-order mark)
// and its root-relative name.  The caller may read the text as it prepares
// it for the book (its markup bounded, XHTML closed).
using ManualPageReading =
    std::function<ManualPage(std::string_view html, const std::string& name)>;

// The reading order of the manual whose entry page is `entry`
// (root-relative).  The entry page itself must be readable; when it is not
// (or leads to no readable page), the order holds no page.  reporter, when
// given, hears how many pages have been read (ReportPagesFound) before each
// page is read, and may cancel there (CancelRequest, report.h).  read:
// how a page's text is read; ReadManualPage when empty.
ManualOrder ReadManualOrder(BookSource& source, const std::string& entry,
                            Reporter* reporter = nullptr,
                            const ManualPageReading& read = ManualPageReading());

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_MANUAL_PAGES_H_
