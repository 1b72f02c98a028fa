// META-INF/container.xml of an EPUB: which package the book opens with.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_EPUB_CONTAINER_H_
#define LEAFWRIGHT_CONVERSION_BOOK_EPUB_CONTAINER_H_

#include <optional>
#include <string>
#include <string_view>

namespace leafwright {

// Where an EPUB keeps its container description, from the book's root.
inline const std::string kContainerName = "META-INF/container.xml";

// The full-path of the first rootfile element of the container XML, as
// written (a path from the book's root, not a URL).  Nothing when the XML is
// not well-formed before that element, has no rootfile, the first one has no
// full-path or an empty one, or elements are nested deeper than
// kXmlNestingLimit before it (the reading stops there).  Element names are matched without their
// prefix or namespace.
std::optional<std::string> FirstRootfilePath(std::string_view container_xml);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_EPUB_CONTAINER_H_
