// What one page of an HTML manual says of the manual around it: where its
// "next" link leads, its parent in the contents ("up"), the pages it links
// to, the frames of a frameset, a redirect, and its title and author.
//
// Pages are named relative to the manual's root ('/' between components),
// as a BookSource names them.  A link names a page of the manual when it
// resolves inside the root (book_source.h, ResolveBookReference) to a name
// that ends in ".html", ".htm", ".xhtml" or ".xht" (any letter case); a
// link that ends in '/' names that folder's "index.html".  Fragments and
// queries are dropped.
//
// The page is parsed with gumbo.  Only its first kLargestPageParse bytes are
// read, so that a huge page costs no more than a large one: the links that
// lead on stand at a page's start (its head) or are repeated there.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_MANUAL_PAGE_H_
#define LEAFWRIGHT_CONVERSION_BOOK_MANUAL_PAGE_H_

#include <gumbo.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leafwright {

constexpr std::size_t kLargestPageParse = 4u << 20;

// Why a page is left out of the joined manual although it is linked.
enum class PageRole {
  kContent,         // joined
  kSearch,          // a search page
  kGeneratedIndex,  // an index that lists only links (genindex, modindex)
  kPrintAll,        // the whole book on one page, for printing
  kSourceView,      // a view of a source file
};

struct ManualPage {
  // The first <link rel="next"> of the head; else the first <a rel="next">.
  std::string next;
  std::string up;        // <link rel="up"> (else <a rel="up">)
  std::string contents;  // <link rel="contents"> or rel="toc"
  // The pages that the body's <a> and <area> elements link to, each once,
  // in the order they first appear.
  std::vector<std::string> links;
  // A frameset's frames, in order (nested framesets included).
  bool frameset = false;
  std::vector<std::string> frames;
  // <meta http-equiv="refresh"> to another page of the manual: the page it
  // leads to.  A refresh to the page itself, out of the manual or to
  // another scheme (file:, http:) makes no redirect.
  bool redirect = false;
  std::string redirect_target;
  PageRole role = PageRole::kContent;
  std::string title;          // <title>, white space collapsed
  std::string first_heading;  // the first h1..h6, white space collapsed
  std::string author;         // <meta name="author" content="...">
};

// Reads the page whose root-relative name is `name` from its text (UTF-8,
// without a byte-order mark).
ManualPage ReadManualPage(std::string_view html, const std::string& name);

// The same, from a tree that gumbo parsed from the page's first
// kLargestPageParse bytes: its document node or its <html> element.
ManualPage ReadManualPageTree(const GumboNode& root, const std::string& name);

// The manual page named by reference, found in the page `base`: nothing
// for a link to no page of the manual (another kind of file, a scheme, a
// name outside the root).
std::optional<std::string> ManualPageName(std::string_view base,
                                          std::string_view reference);

// What the name alone says of a page's role: search pages, generated
// indexes, print-all pages and source views as documentation tools name
// them, by whole names and folders ("search.html", "genindex.html",
// "py-modindex.html", "api-index-full.html", "print.html", "_sources/...",
// "_modules/...", "foo_8c_source.html", "src/crate/lib.rs.html"), never by
// a piece of a name ("searchadapters.html" and "annotation.js.html" are
// content).
PageRole RoleByName(const std::string& name);


// True when an <input> of this type (null: none given) is a text box.
bool IsTextBoxType(const char* type);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_MANUAL_PAGE_H_
