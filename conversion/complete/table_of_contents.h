// The table of contents that a book keeps outside its reading order: the
// EPUB 3 navigation document's `<nav epub:type="toc">` list, or the NCX's
// navMap (EPUB 2).
//
// Both are read into the same flat list of entries in document order, each
// with its depth in the tree, its label as plain text and its link as the
// file wrote it; WriteTableOfContents turns the list back into nested lists.
// The navigation document is parsed with gumbo, the NCX with expat (without
// namespaces; an element counts by its name after its last ':'); both walks
// keep a stack of their own, so no depth of nesting costs recursion.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_TABLE_OF_CONTENTS_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_TABLE_OF_CONTENTS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace leafwright {

struct TocEntry {
  int depth = 0;      // 0 for the top level; never more than one below the last
  std::string label;  // white space runs as one space, ends trimmed
  std::string href;   // as written, relative to the file it comes from
};

struct TableOfContents {
  std::string heading;  // the nav's own heading, if it has one
  std::vector<TocEntry> entries;
};

// The toc nav of a navigation document (UTF-8 HTML or XHTML); no entries
// when it has none.
TableOfContents ReadNavigationDocument(std::string_view html);

// The navMap of an NCX; no entries when it has none or is not XML.
TableOfContents ReadNcx(std::string_view xml);

// Writes the table as <nav role="doc-toc"> with nested <ol> lists of
// <a>label</a>; write_link writes each entry's link attribute (" href=...")
// into the <a> start tag, or nothing.
void WriteTableOfContents(
    const TableOfContents& table,
    const std::function<void(std::string_view)>& write,
    const std::function<void(const TocEntry&)>& write_link);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_TABLE_OF_CONTENTS_H_
