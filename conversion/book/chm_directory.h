// The directory of a CHM file (compiled HTML help), read and checked before
// the file is handed to chmlib.
//
// A CHM is an ITSF file: a header, a directory of fixed-size blocks (leaf
// blocks "PMGL" that list every file with its place, and index blocks
// "PMGI" above them), then the files' data, most of it LZX-compressed in
// one section whose reset table says where each compressed block lies.
// chmlib trusts all of this: a block that says it holds more than it has,
// an index that points back at itself, or compression data with a window
// of no size make it read past its buffers, loop forever or divide by
// zero.  So the directory and the compression data are read here first,
// every length checked against what holds it, and a CHM that fails a check
// is not opened at all.  The files are listed from the leaf blocks here,
// and chmlib only decompresses.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_CHM_DIRECTORY_H_
#define LEAFWRIGHT_CONVERSION_BOOK_CHM_DIRECTORY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/files/regular_file.h"

namespace leafwright {

// No CHM that a book needs lists more files; a larger directory is refused.
constexpr std::size_t kMaxChmFiles = 250000;

// One file of the CHM as its directory lists it.
struct ChmEntry {
  std::string name;         // as stored, beginning with '/' ("/html/a.htm")
  std::uint64_t start = 0;  // in its section
  std::uint64_t length = 0;
  bool compressed = false;  // in the compressed section, else uncompressed
};

struct ChmDirectory {
  std::vector<ChmEntry> entries;  // files only (no folders), in stored order
};

// Reads and checks the directory of the CHM held open in file.  Returns an
// empty text, or what is wrong with the file ("not a CHM file", "the CHM's
// directory is damaged", ...).
std::string ReadChmDirectory(const RegularFile& file, ChmDirectory* directory);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_CHM_DIRECTORY_H_
