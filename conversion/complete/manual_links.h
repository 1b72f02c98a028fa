// Links of a manual's page that would lead out of the joined book.
//
// The joined manual is one file: a link of one of its pages to a file
// beside it (a page that is not joined, a missing page, a text or PDF file
// of the manual's folder) would lead nowhere once the book stands alone.
// Such a link becomes plain text: its element keeps its content and other
// attributes but loses its href; so does a relative link that climbs out of
// the manual's root ("../dir/index.html").  Links to the page itself (a
// fragment alone), to another scheme (http:, mailto:) and to an absolute
// path stay.
//
// The page is scanned, not parsed (markup_scan.h): the <a> and <area>
// start tags are found as the parser's tokenizer finds them, and a
// document's first <base href> is what later links resolve against (none
// is changed after a <base> that leads out of the manual).  An href that
// holds a character reference other than "&amp;" stays as it is.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_MANUAL_LINKS_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_MANUAL_LINKS_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace leafwright {

// in_book: true for a root-relative name that a link may lead to (a page
// of the book, or another name of one).
using InBook = std::function<bool(const std::string& name)>;

// The page (root-relative name `name`) with the href of each link that
// leads to a file of the manual's root outside the book taken out; nothing
// when no link does.
std::optional<std::string> UnlinkedOutOfBook(std::string_view html,
                                             const std::string& name,
                                             const InBook& in_book);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_MANUAL_LINKS_H_
