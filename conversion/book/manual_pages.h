// The reading order of an HTML manual: which pages of the manual are joined,
// and in which order.
//
// The manual's own navigation decides it.  From the entry page on, each
// page's "next" link (manual_page.h) leads to the page after it; the chain
// ends at a page without one, at a page that is missing, and at a page it
// has already taken (a last page that leads back to the first).  Pages that
// the chain misses but the contents list go where the contents put them:
// the contents are the links of the entry page (and of the page its
// rel="contents" names), each listed page followed by its own children,
// the pages it links to that name it as their "up" (so a chapter's menu
// brings its sections after it, as texinfo's sibling-only chain needs).
// A frameset entry page is not joined itself: its frames are, in order, and
// the links of each frame are contents.
//
// Each page once: a page whose bytes are those of a page already taken
// (the same file under two names, a symbolic link, an index.html that is a
// copy of the first chapter) joins as that page, and so does a redirect
// page (<meta http-equiv="refresh">) as the page it leads to; links to such
// a name lead to the page taken.  No page outside the root is read (the
// source refuses it).  Search pages, generated indexes, print-all pages and
// source views (PageRole) are not joined, though a chain passes through them.
//
// A linked page that cannot be found (missing, or a folder on the way
// missing) is counted, each name once; it ends a chain but not the manual.
//
// Bounded: at most kMostManualPages pages are read and at most
// kMostManualNames names are held, whatever the pages link to, so a link
// graph of a million pages ends, as a loop does.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_MANUAL_PAGES_H_
#define LEAFWRIGHT_CONVERSION_BOOK_MANUAL_PAGES_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "conversion/book/book_documents.h"
#include "conversion/book/book_source.h"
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
  // More pages were linked than are read: the manual stops at the bound.
  bool bounded = false;
};

// The reading order of the manual whose entry page is `entry`
// (root-relative).  The entry page itself must be readable; when it is not
// (or leads to no readable page), the order holds no page.  reporter, when
// given, may cancel between two pages (CancelRequest, report.h).
ManualOrder ReadManualOrder(BookSource& source, const std::string& entry,
                            Reporter* reporter = nullptr);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_MANUAL_PAGES_H_
