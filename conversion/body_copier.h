// Appending the body of one content document to the joined book.

#ifndef LEAFWRIGHT_CONVERSION_BODY_COPIER_H_
#define LEAFWRIGHT_CONVERSION_BODY_COPIER_H_

#include <string>

#include "conversion/text_file.h"

namespace leafwright {

// Appends to output (open for writing, left open) what follows the first ">"
// of the document's first line containing "<body", and the rest of the
// document, without its first "</body>" and "</html>" of each piece.  A
// document that cannot be opened raises a fatal stop.
void AppendDocumentBody(const std::string& path, TextFile& output);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BODY_COPIER_H_
