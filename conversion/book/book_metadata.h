// What a book says of itself, for use where the user typed nothing: the
// author and title that a package's (or an EPUB's package's) metadata
// names, the title that a page chain's cover page has (its <title>, as a
// browser shows it), a manual's entry page (its <meta name="author">, its
// <title> or else its first heading), or a CHM's title (its own, else its
// contents' first entry).

#ifndef LEAFWRIGHT_CONVERSION_BOOK_BOOK_METADATA_H_
#define LEAFWRIGHT_CONVERSION_BOOK_BOOK_METADATA_H_

#include <string>

namespace leafwright {

struct BookMetadata {
  std::string creator;  // the first dc:creator, empty when none
  std::string title;    // the first dc:title (the cover's title), or empty
};

// The metadata of the book whose first file is input_file_name, in UTF-8.
// Empty for a book that names none, and for one that cannot be read.
// Never throws and never stops the program.
BookMetadata ReadBookMetadata(const std::string& input_file_name);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_BOOK_METADATA_H_
