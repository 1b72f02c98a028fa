// What a package says: its content documents in reading order, and the
// author and title that its metadata names.
//
// A package is read as XML when expat accepts it as well-formed, and line by
// line otherwise, so that a package that is not XML joins as it always has.
// The caller does not learn which reading ran.
//
// Read as XML (without namespace processing; an element's name counts after
// its last ':', so "opf:itemref" is an itemref even when its prefix is not
// declared):
//
// - the spine entries are the itemref elements inside spine, in document
//   order, whatever their layout, quotes, attribute order or encoding (UTF-8
//   or UTF-16, by byte-order mark or declaration); their linear attribute is
//   not looked at;
// - an entry's idref names the first item element inside manifest whose id
//   it is; that item's href is a URL relative to the package: a '#fragment'
//   or '?query' is dropped and percent-escapes are decoded ("%00", which
//   cannot stand in a file name, and escapes that are not two hexadecimal
//   digits stay as written).  An entry whose item is missing, or whose item
//   gives no href (or only a fragment or query), names no document;
// - the creator and the title are the text of the first creator and the first
//   title element (letter case not minding, "dc:Title" as OEB 1 writes it)
//   inside metadata, white space at their ends trimmed;
// - the unique identifier is the text of the identifier element inside
//   metadata whose id the package element's unique-identifier attribute
//   names (the key of obfuscated fonts, book_encryption.h).
//
// Read line by line (lines end with LF; a CR before it is part of the line):
//
// - a spine entry is a line that contains 'itemref idref="'.  Its item
//   identifier is what follows the line's first double quote, up to the
//   second one (to the end of the line, a CR included, when there is none).
// - The item needle of an identifier X is 'id="X"'.  The manifest item line
//   of an entry is the first line of the package that contains the needle
//   anywhere, whatever element or attribute it belongs to: 'xml:id="c1"'
//   and 'myid="c1"' match the needle of c1, 'id="c10"' does not.
// - The document is what follows the first 'href="' of that line, up to the
//   next double quote or the end of the line, taken unchanged.  A line
//   without 'href="' names no document.
// - No creator, title or identifier is read.
//
// A package nested deeper than 256 elements is not read as XML but line by
// line (no package is that deep, and expat would hold every open element).
// Each document name is held once, however many spine entries name it, and
// only the first spine entry of each manifest entry is kept: a document
// is joined once, at its first place (spine_documents.h also folds names
// that differ only in their spelling).
//
// Reading does not touch the file system: the caller hands over the bytes
// (from a file or from an archive) and joins the names to the book's folder.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_PACKAGE_READER_H_
#define LEAFWRIGHT_CONVERSION_BOOK_PACKAGE_READER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace leafwright {

// The deepest nesting of elements that a package or an EPUB's container is
// read to; no real one is more than a few elements deep.
constexpr int kXmlNestingLimit = 256;

// A content document's name, held once however many spine entries name it:
// a place in the list of the package's names, which it shares.
class DocumentName {
 public:
  DocumentName() = default;
  DocumentName(std::shared_ptr<const std::vector<std::string>> names,
               std::size_t number)
      : names_(std::move(names)), number_(number) {}

  explicit operator bool() const { return names_ != nullptr; }
  const std::string& operator*() const { return (*names_)[number_]; }
  const std::string* operator->() const { return &**this; }
  // Its place in the package's list of names.
  std::size_t number() const { return number_; }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::size_t number_ = 0;
};

struct PackageContents {
  // The content documents in reading order, each manifest entry once at
  // its first place, each a name relative to the package's folder: from the
  // XML reading percent-decoded with '#fragment' and '?query' dropped; from
  // the line reading as the line gives it.
  std::vector<DocumentName> documents;
  // The first creator's text, white space at its ends trimmed; empty when
  // there is none (the line reading gives none).
  std::string creator;
  // The first title's text, likewise.
  std::string title;
  // From the XML reading only, each an href of the manifest as the documents'
  // names are (relative to the package, percent-decoded, no fragment), empty
  // for none: the EPUB 3 navigation document (the first item whose
  // properties hold "nav"), the NCX (the item that the spine's toc names,
  // else the first of media type application/x-dtbncx+xml) and the cover
  // document (the guide's reference of type "cover").
  std::string navigation;
  std::string ncx;
  std::string cover;
  // For each of documents: true when its manifest item's media type is
  // application/xhtml+xml (XML reading only).
  std::vector<bool> xhtml;
  // The text of the identifier element whose id the package element's
  // unique-identifier names (trimmed likewise); empty when there is none.
  std::string unique_identifier;
  // The texts of the first few identifier elements, in document order.
  std::vector<std::string> identifiers;

  // The documents' names in reading order, each entry's its own copy.
  std::vector<std::string> DocumentNames() const;
};

// The contents of a package given as its bytes (up to its end, or up to a
// byte 26, as the file layer reads it): read as XML when expat accepts it as
// well-formed, else line by line.
PackageContents ReadPackage(std::string_view package_bytes);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_PACKAGE_READER_H_
