// Reading a book stored as a chain of machine-made HTML pages: the walk from
// page to page and the cells of each page, read once and given, in chain
// order, to whoever joins them (the plain and the complete book alike).
//
// The chain is entered through its cover page (the input, whose name ends
// with "cover.html"); all pages lie in the book's folder.
//
// The page layout.  Lines end with LF; a CR before it is an ordinary
// character.  Counting the first character after a page's twelfth LF as the
// 1st, the 64th character is 'a' exactly when the page links to a next page;
// the next page's name then runs from the 174th character up to the first
// double quote, CR and LF included, and is relative to the book's folder.
// A line whose first 11 characters are "  <td><font" is a text cell: its text
// begins after the first '>' from the 12th character on.  A line whose first
// 11 characters are "  <td align" and whose 74th to 77th are "<img" is a
// picture cell, taken from that "<img".  A cell runs, over line ends and
// other tags, up to the first "</f"; the rest of that line is passed over.
//
// What the cells give: for every page in chain order and every cell in line
// order a text cell as its text and "</p>" LF "<p>", a picture as
// "<center>", the picture up to the "</f", and "</center></p>" LF "<p>".
//
// Each page is read twice in its turn: once for its link, then from its
// start again for the text pass over its lines.  The book is of the wrong
// format when a page ends before its twelfth LF, when the cover page has no
// link, or when a page ends inside its link name.  A later page without a
// link is the last one.
//
// Pages that are cut off: when a page ends while a cell is copied (or its '>'
// is sought), what the cell gave so far stays, the cell gets no closing
// piece, and the walk goes on with the next page.  The end-of-text marker is
// never given.
//
// A page in another encoding than UTF-8 (one that declares it, or declares
// none and is not valid UTF-8: text_encoding.h) is read as it is stored: its
// places are counted in its own bytes, as the machine that made it counted
// them, and its link name is taken byte for byte as a file name; only what
// its cells give is turned into UTF-8.
//
// A link back to a page already taken in this conversion (the same file by
// device and inode, however the path is spelled) ends the walk: the page
// that holds that link is the last page.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_PAGE_CHAIN_READER_H_
#define LEAFWRIGHT_CONVERSION_BOOK_PAGE_CHAIN_READER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/files/text_file.h"

namespace leafwright {

// Where the cells of a chain go, in chain order.
class PageChainCells {
 public:
  virtual ~PageChainCells() = default;
  // Text of the cells, in UTF-8: a cell's bytes and the pieces around it.
  virtual void Write(std::string_view text) = 0;
  // `pages` pages (counted from the cover) have been read whole.
  virtual void PageDone(std::size_t pages) = 0;
};

// Walks the chain from the cover page, input (its name set; it is opened
// here, and opened again on each next page's name), and gives every cell to
// cells.  Returns nothing when the walk reached the last page, or what the
// book lacks when it is of the wrong format (the input may still be open).
// A page that cannot be opened, or whose name leaves the book's folder or is
// too long for any file, raises a fatal stop naming it.
std::optional<std::string> ReadPageChain(TextFile& input,
                                         const std::string& book_folder,
                                         PageChainCells& cells);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_PAGE_CHAIN_READER_H_
