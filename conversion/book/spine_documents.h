// The files that a package's spine names, each once, at its first place.
//
// A spine may name one file many times: the same manifest item again, or
// other items whose hrefs differ only by a fragment, a query, percent-escapes
// or a spelling such as "text/../ch.xhtml".  The XML reading of the package
// has already dropped fragments and queries and decoded escapes, and the
// reader keeps only the first entry of each manifest entry (so a spine of a
// million entries naming one item costs a look-up per entry and holds one
// name); here each name is joined to the package's folder with '.' and '..'
// folded, and an entry whose joined name is taken already adds nothing.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_SPINE_DOCUMENTS_H_
#define LEAFWRIGHT_CONVERSION_BOOK_SPINE_DOCUMENTS_H_

#include <functional>
#include <optional>
#include <string>

#include "conversion/book/package_reader.h"

namespace leafwright {

struct SpineDocument {
  // The name as the package gives it, relative to the package's folder.
  const std::string& written;
  // The name relative to the book's root (the package's folder joined,
  // '.' and '..' folded); nothing when the written name is absolute or
  // climbs out of the root, which no file of the book can be.
  std::optional<std::string> name;
  // Its place in contents.documents.
  std::size_t entry = 0;
};

// Calls visit with each distinct file of contents' spine, in reading order.
// package_folder is root-relative, empty or ending in '/'.  Besides the
// package's own, a number per file is held, not its name.
void ForEachSpineDocumentOnce(
    const std::string& package_folder, const PackageContents& contents,
    const std::function<void(SpineDocument&)>& visit);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_SPINE_DOCUMENTS_H_
