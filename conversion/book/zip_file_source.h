// libzip reading an archive from a file opened through the file layer, so
// that the archive is read as every other file of a book is, on every
// system.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_ZIP_FILE_SOURCE_H_
#define LEAFWRIGHT_CONVERSION_BOOK_ZIP_FILE_SOURCE_H_

#include <zip.h>

#include "conversion/files/file_system.h"

namespace leafwright {

// Opens the archive in file (open for reading, at any place), read-only and
// without checks beyond libzip's own.  The archive owns file from then on
// and closes it when it is discarded, also when the open fails.  Returns
// nullptr with libzip's error code in *error when file holds no archive that
// libzip can read.
zip_t* OpenZipFromFile(FileHandle file, int* error);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_ZIP_FILE_SOURCE_H_
