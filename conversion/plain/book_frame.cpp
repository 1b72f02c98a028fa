/*
 * Concatenates fixed markup with the caller's document type, head rows and book details into the
 * opening of a joined book.
 */
#include "conversion/plain/book_frame.h"

#include "conversion/book/html_text.h"

namespace leafwright {

std::string BookHeader(const std::string& document_type,
                       const std::string& extra_head_rows,
                       const BookContext& book) {
  // Serves the h3 heading alone; BookTitleText and AuthorHeading receive the book itself, with its
  // title still unescaped.
  const std::string title = EscapeHtml(book.title);
  // Both caller strings go in unescaped, so they must already be markup.
  return document_type + "\n\r" +
         "<html>\n"
         "<head>\n"
         "<title>" + BookTitleText(book) + "</title>\n"
         "<meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=UTF-8\" />\n" +
         extra_head_rows +
         "</head>\n\r"
         "<body>\n" +
         AuthorHeading(book) +
         "<h3 align=center>" + title + "</h3>\n"
         "<br><br><p>";
}

}  // namespace leafwright
