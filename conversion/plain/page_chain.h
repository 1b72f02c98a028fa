// Joining a book stored as a chain of machine-made HTML pages.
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
// The joined book: a fixed header with the author and the title, then for
// every page in chain order and every cell in line order a text cell as its
// text and "</p>" LF "<p>", a picture as "<center>", the picture up to the
// "</f", and "</center></p>" LF "<p>"; then LF "</body>" LF "</html>".
//
// Each page is read twice in its turn: once for its link, then from its
// start again for the text pass over its lines.  The book is of the wrong format when a page ends
// before its twelfth LF, when the cover page has no link, or when a page ends
// inside its link name.  A later page without a link is the last one.
//
// Pages that are cut off: when a page ends while a cell is copied (or its '>'
// is sought), what the cell gave so far stays, the cell gets no closing
// piece, and the walk goes on with the next page.  The end-of-text marker is
// never written to the output.
//
// A page in another encoding than UTF-8 (one that declares it, or declares
// none and is not valid UTF-8: text_encoding.h) is read as it is stored: its
// places are counted in its own bytes, as the machine that made it counted
// them, and its link name is taken byte for byte as a file name; only what
// its cells give is turned into UTF-8 on its way into the joined book.
//
// A link back to a page already taken in this conversion (the same file by
// device and inode, however the path is spelled) ends the walk: the page
// that holds that link is the last page.

#ifndef LEAFWRIGHT_CONVERSION_PLAIN_PAGE_CHAIN_H_
#define LEAFWRIGHT_CONVERSION_PLAIN_PAGE_CHAIN_H_

#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"

namespace leafwright {

// input: open for reading on the cover page, nothing read yet.
// output: just opened (OpenReplace) on book.output_file_name, empty.
// Returns kSucceeded or kWrongFormat with both files closed; a page that
// cannot be opened raises a fatal stop.
ConversionOutcome ConvertPageChain(TextFile& input, TextFile& output,
                                   const BookContext& book,
                                   Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_PLAIN_PAGE_CHAIN_H_
