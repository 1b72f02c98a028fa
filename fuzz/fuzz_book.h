// What the fuzz targets share: a book folder of the process's own, one
// conversion of a book written into it, and the checks that must hold for
// every book, whatever its bytes:
//
// - the conversion ends (libFuzzer's -timeout catches a run that does not);
// - no sanitizer report (the targets are built with ASan and UBSan);
// - the output is complete (it ends with the book's footer) or absent;
// - byte 26, the end marker, never reaches an output;
// - no temporary file is left in the folder, none stays recorded;
// - an old file at the output's name keeps its bytes after anything but
//   success (every other run puts one there; the others start without).
//
// A check that fails prints what it saw and aborts, which libFuzzer reports
// as a crash with the input that caused it.

#ifndef LEAFWRIGHT_FUZZ_FUZZ_BOOK_H_
#define LEAFWRIGHT_FUZZ_FUZZ_BOOK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace leafwright {
namespace fuzz {

// A book's files: a name in the book's folder (no '/', or one subfolder
// level such as "text/c1.html") and the file's bytes.
using BookFiles = std::vector<std::pair<std::string, std::string>>;

// The fuzzer's bytes as a string.
inline std::string BytesOf(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Empties the book folder, writes files into it, converts input_name (one of
// the files) into "out.html" of the same folder, and checks the outcome.
// complete: ask for the complete book.
void ConvertAndCheck(const BookFiles& files, const std::string& input_name,
                     bool complete = false);

}  // namespace fuzz
}  // namespace leafwright

#endif  // LEAFWRIGHT_FUZZ_FUZZ_BOOK_H_
