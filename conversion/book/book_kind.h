// The kind of a book and its folder, from the name of its first file alone:
// nothing is opened to decide them.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_BOOK_KIND_H_
#define LEAFWRIGHT_CONVERSION_BOOK_BOOK_KIND_H_

#include <string>

namespace leafwright {

enum class BookKind { kPageChain, kPackage, kEpub, kUnknown };

// Chooses the mode by the first occurrence of "cover.html" (then ".opf", then
// ".epub") in the input path: it must end the path.  "cover.html" is matched
// as it is written, ".opf" and ".epub" in any letter case (".OPF", ".Epub").
BookKind ChooseBookKind(const std::string& input_file_name);

// InputFileName up to and including its last separator ('/', and on Windows
// '\' too); empty when it holds none.
std::string BookFolder(const std::string& input_file_name);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_BOOK_KIND_H_
