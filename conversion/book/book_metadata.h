// What a book says of itself: the author and title that a package's (or an
// EPUB's package's) metadata names, a manual's entry page (its
// <meta name="author">, its <title> or else its first heading), or a CHM's
// title (its own, else its contents' first entry), for use where the user
// typed none.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_BOOK_METADATA_H_
#define LEAFWRIGHT_CONVERSION_BOOK_BOOK_METADATA_H_

#include <string>

namespace leafwright {

struct BookMetadata {
  std::string creator;  // the first dc:creator, empty when none
  std::string title;    // the first dc:title, empty when none
};

// The metadata of the book whose first file is input_file_name.  Empty for a
// page chain, for a book that names none, and for one that cannot be read.
// Never throws and never stops the program.
BookMetadata ReadBookMetadata(const std::string& input_file_name);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_BOOK_METADATA_H_
