// Appending the body of one content document to the joined book.
//
// The document is plain text.  Its body line is the first line that contains
// "<body"; what follows the first ">" of that line (when at least two
// characters follow it; the whole line when it has no ">") runs on directly
// into the rest of the document, which is copied byte for byte up to its end
// or to a byte 26 in it.  The copy goes out in pieces: each line with its LF,
// and a line longer than 255 characters cut after every 255.  Every piece
// loses its first "</body>" and then its first "</html>", except the pieces
// cut from a long line, which are written unchanged.  A document without a
// body line adds nothing.
//
// A document in another encoding than UTF-8 (text_encoding.h: one that
// declares another encoding, or declares none and is not valid UTF-8) is
// turned into UTF-8, the encoding that the joined book declares, a block at
// a time as it is read, its own declaration rewritten to say so; its body is
// then sought and copied by the same rules, up to its end or to a byte 26
// in it.  A document that begins with a UTF-16 byte-order mark is read whole
// and turned into UTF-8 likewise, up to a character 26.  A UTF-8 document is
// copied byte for byte.

#ifndef LEAFWRIGHT_CONVERSION_PLAIN_BODY_COPIER_H_
#define LEAFWRIGHT_CONVERSION_PLAIN_BODY_COPIER_H_

#include <string>

#include "conversion/files/text_file.h"

namespace leafwright {

// Appends the body of the document at path to output (open for writing, left
// open).  A document that cannot be opened raises a fatal stop with "Fatal
// error! Unable to open file: " followed by path.
void AppendDocumentBody(const std::string& path, TextFile& output);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_PLAIN_BODY_COPIER_H_
