// The complete book: one HTML file that works wherever it is saved.
//
// Each content document, in reading order, becomes one <section> of the
// joined book (section_plan.h says what changes in it); its pictures,
// fonts and CSS url()s are carried inside as data: URIs, its style sheets go
// once each (the same text only once) into the book's <head>, ids are made
// unique across the book (a later document's repeated id gets its section's
// id as a prefix), and every link to a document of the book leads to that
// document's section, or to the element of the fragment it names.  A file
// that a picture or a style sheet names but that cannot be read is left as
// it was named.
//
// A style sheet that only some documents use is kept to their sections
// (book_styles.h): such a section's class list gets the sheet's class, put
// in when the sections are copied, since only then is it known which sheets
// every section uses.
//
// When the package names a navigation document (or an NCX) that the reading
// order does not hold, the book opens with a table of contents made from it
// (table_of_contents.h), after the first document when that is a cover; a
// table of contents given whole (PackageFacts::contents) opens the book.
//
// Two names of one document are the same when the source's ComparableName
// makes them so (in a CHM, "Intro.htm" and "intro.htm").
//
// The book is written as: "<!DOCTYPE html>", a head with the UTF-8 charset,
// the title (author " - " title) and the style sheets, the body with the
// author and the title as headings, the sections, and the end of the body
// and of the document.
//
// Memory stays flat however long the book is: one document is held at a
// time, and the sections wait in an unnamed temporary file (spool.h) beside
// the output until the style sheets have been written; what waits for the
// whole book waits in spools too (pending_records.h).
//
// The conversion modes that write it: complete_package.h (a package in a
// folder, or any package read from a BookSource) and epub.h.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_BOOK_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_BOOK_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/book/book_documents.h"
#include "conversion/book/book_source.h"
#include "conversion/conversion.h"
#include "conversion/complete/section_pieces.h"
#include "conversion/files/report.h"
#include "conversion/complete/table_of_contents.h"
#include "conversion/files/text_file.h"

namespace leafwright {

// The row that follows the charset in the head: the book runs no script, and
// loads nothing but what it carries inside (data: pictures, media, fonts and
// styles, and its own style elements and attributes), so a hostile book can
// neither act nor call out when it is opened.  The markup stays as the book
// has it.
inline const std::string kContentPolicyRow =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "img-src data:; media-src data:; font-src data:; "
    "style-src data: 'unsafe-inline'; script-src 'none'\">\n";
// What a package says of its documents beyond their order; every name is
// root-relative, empty for none.
struct PackageFacts {
  std::string navigation;  // the EPUB 3 navigation document
  std::string ncx;         // the NCX
  std::string cover;       // the cover document that the guide names
  // For each entry of the reading order: true when its media type is
  // application/xhtml+xml (besides, every name that ends in .xhtml is read
  // as XHTML).
  std::vector<bool> xhtml;
  // Other names of documents (a copy, a redirect) and the document each
  // stands for: a link to such a name leads to that document's section.
  std::vector<std::pair<std::string, std::string>> aliases;
  // A table of contents given whole (a CHM's), its links named from the
  // book's root: when it has entries, it opens the book.
  TableOfContents contents;
};

// Writes the complete book of the documents (root-relative names of source,
// in reading order) to output, which is open for writing and stays open.
// Uses book.author, book.title and book.output_file_name (whose folder holds
// the temporary file).  A document that cannot be read raises a fatal stop
// with "Fatal error! Unable to open file: " followed by its display name; a
// failing file operation throws EInOutError.  progress, when given, hears of
// each document joined and may cancel (report.h).  limits: which documents
// are planned in pieces, and how large those are.
void WriteCompleteBook(BookSource& source, const BookDocuments& documents,
                       const BookContext& book, TextFile& output,
                       const PackageFacts& facts = PackageFacts(),
                       Reporter* progress = nullptr,
                       const PieceLimits& limits = PieceLimits());

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_BOOK_H_
