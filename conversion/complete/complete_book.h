// The complete book: one HTML file that works wherever it is saved.
//
// Each content document, in reading order, becomes one <section> of the
// joined book (section_rewriter.h says what changes in it); its pictures,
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
// the output until the style sheets have been written.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_BOOK_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_BOOK_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/book/book_documents.h"
#include "conversion/conversion.h"
#include "conversion/book/book_source.h"
#include "conversion/complete/data_uri.h"
#include "conversion/book/package_reader.h"
#include "conversion/files/report.h"
#include "conversion/complete/section_rewriter.h"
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

// Where written text goes.
using TextSink = std::function<void(std::string_view)>;

// Writes text with each file mark (data_uri.h) as the data: URI of the file
// read from source (or its name, when it cannot be read).
void WriteWithFiles(std::string_view text, const TextSink& write,
                    DataUriCache* uris, BookSource* source);

// Writes html[begin, end) with the edits (in order, inside that range)
// applied: a replacement as its text (file marks made URIs), an embed as the attribute with a data:
// URI of the file read from source (or as it was, when the file cannot be
// read); a link edit, and one that follows ids, is handed to write_link.  uris, when given, keeps the
// URIs of small files for their next use.
void WriteEditedText(BookSource& source, std::string_view html,
                     std::size_t begin, std::size_t end,
                     const std::vector<SectionEdit>& edits,
                     const TextSink& write,
                     const std::function<void(const SectionEdit&)>& write_link,
                     DataUriCache* uris = nullptr);

// The complete book of a package read from source, as a conversion mode:
// contents' documents are named relative to package_folder (root-relative,
// empty or ending in '/').  input (the package, or the .epub) and output are
// open; both are closed when it returns.  A package whose spine names no
// document is of the wrong format; a document whose name leaves the book's
// root, or that cannot be read, raises a fatal stop naming it.
ConversionOutcome ConvertCompletePackage(BookSource& source,
                                         const std::string& package_folder,
                                         const PackageContents& contents,
                                         TextFile& input, TextFile& output,
                                         const BookContext& book,
                                         Reporter& reporter);

// The complete book of a package in a folder, as a conversion mode: input is
// open for reading on the package file, nothing read yet; output is just
// opened, empty.  A package of more than kPackageSizeLimit bytes, or one whose
// spine names no document, is of the wrong format.
ConversionOutcome ConvertCompleteFolderPackage(TextFile& input,
                                               TextFile& output,
                                               const BookContext& book,
                                               Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_BOOK_H_
