// The frame of a joined book.
//
// The frame is the header (the document type row, the head with the title,
// the body's start with the author and the title as headings) and the footer
// LF "</body>" LF "</html>" that close the joined text.  Inside the book the
// author and the title are HTML-escaped, so that a text such as "Q&A <Why>"
// shows as typed; the default output name (driver.h) keeps them unchanged.
// A book without an author has no author heading, and its title is the
// title alone.

#ifndef LEAFWRIGHT_CONVERSION_PLAIN_BOOK_FRAME_H_
#define LEAFWRIGHT_CONVERSION_PLAIN_BOOK_FRAME_H_

#include <string>

#include "conversion/conversion.h"

namespace leafwright {

// The joined book's header: the document type row (ended by LF and CR), the
// head with the title, the content type and any extra head rows (each ended
// by LF), then the body's start with the author and the title as headings,
// ending in "<br><br><p>".  The author and the title are HTML-escaped; an
// empty author has no heading.
std::string BookHeader(const std::string& document_type,
                       const std::string& extra_head_rows,
                       const BookContext& book);

// The joined book's footer.
inline const std::string kBookFooter = "\n</body>\n</html>";

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_PLAIN_BOOK_FRAME_H_
