// The bytes of a package file, read into memory up to a bounded size, so that
// memory stays bounded whatever the package holds.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_PACKAGE_TEXT_H_
#define LEAFWRIGHT_CONVERSION_BOOK_PACKAGE_TEXT_H_

#include <cstddef>
#include <limits>
#include <string>

namespace leafwright {

class TextFile;

// The largest package that is read: 16 MiB, a hundred times the package of a
// book of 20,000 documents.
constexpr std::size_t kPackageSizeLimit = 16 << 20;

// The bytes of package (open for reading) from where it stands up to its end
// or a byte 26 in it, at most limit of them.  Leaves the package open.
std::string ReadPackageText(
    TextFile& package,
    std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_PACKAGE_TEXT_H_
