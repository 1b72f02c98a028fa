// A CHM's table of contents: its .hhc file, a "site map" written as HTML.
//
//   <UL>
//     <LI> <OBJECT type="text/sitemap">
//            <param name="Name" value="Getting started">
//            <param name="Local" value="html/start.htm">
//          </OBJECT>
//     <UL> ... the entries below it ... </UL>
//   </UL>
//
// Each sitemap object is an entry; its depth is how many lists hold it (the
// outermost list is depth 0); its Name is its label and its Local the page
// it opens.  The file is read as the help viewer reads it, tag by tag
// (comments passed over, attribute values quoted or not, names of tags and
// attributes in any case, character references decoded); text between the
// tags says nothing.  Entries nested deeper than kMaxContentsDepth stay at
// that depth; a table of more than kMaxContentsEntries entries is refused.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_CHM_CONTENTS_H_
#define LEAFWRIGHT_CONVERSION_BOOK_CHM_CONTENTS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace leafwright {

constexpr int kMaxContentsDepth = 64;
constexpr std::size_t kMaxContentsEntries = 250000;

struct ChmContentsEntry {
  int depth = 0;
  std::string name;   // the label, white space runs as one space, trimmed
  std::string local;  // the page as written, or empty for a heading alone
};

struct ChmContents {
  std::vector<ChmContentsEntry> entries;
  bool too_many = false;  // more than kMaxContentsEntries; entries then empty
};

// Reads the entries of an .hhc in UTF-8.
ChmContents ReadChmContents(std::string_view hhc);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_CHM_CONTENTS_H_
