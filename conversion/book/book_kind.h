// The kind of a book and its folder, from the name of its first file alone:
// nothing is opened to decide them.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_BOOK_KIND_H_
#define LEAFWRIGHT_CONVERSION_BOOK_BOOK_KIND_H_

#include <string>

namespace leafwright {

enum class BookKind { kPageChain, kPackage, kEpub, kChm, kManual, kUnknown };

// Every kind of book with the names of its first file, as the user reads
// them where the kinds are named (help, captions, dialog filters).
inline const std::string kBookKindsText =
    "page chain (...cover.html), package (*.opf), EPUB (*.epub), "
    "HTML manual (*.html, *.htm, *.xhtml, *.xht), CHM (*.chm)";

// Why a file whose name is of no known kind is no book: it names every
// ending that makes one.
inline const std::string kUnknownKindReason =
    "the name ends in neither cover.html, .opf, .epub, .chm, .html, .htm, "
    ".xhtml nor .xht";

// Chooses the mode by the first occurrence of "cover.html" (then ".opf", then
// ".epub", then ".chm") in the input path: it must end the path.
// "cover.html" is matched as it is written, ".opf", ".epub" and ".chm" in
// any letter case (".OPF", ".Epub", ".CHM").  Any other name that ends in
// ".html", ".htm", ".xhtml" or ".xht" (in any letter case), and not in
// "cover.html", is an HTML manual that starts at that page.
BookKind ChooseBookKind(const std::string& input_file_name);

// InputFileName up to and including its last separator ('/', and on Windows
// '\' too); empty when it holds none.
std::string BookFolder(const std::string& input_file_name);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_BOOK_KIND_H_
