/*
 * Finds a book's creator and title without converting it. The kind chosen from the file name
 * decides which reader runs; any other kind, a package that does not open or is too large, and a
 * standard exception end as empty metadata.
 */
#include "conversion/book_metadata.h"

#include <cstddef>
#include <exception>
#include <string>

#include "conversion/driver.h"
#include "conversion/epub.h"
#include "conversion/package.h"
#include "conversion/package_reader.h"
#include "conversion/text_file.h"

namespace leafwright {
namespace {

BookMetadata PackageMetadata(const std::string& package_file_name) {
  TextFile package(package_file_name);
  if (package.OpenRead() != 0) return BookMetadata();
  // One more than the limit is asked for, so that a package of exactly kPackageSizeLimit passes
  // and a longer one gives itself away by its size.
  std::string text = ReadPackageText(package, kPackageSizeLimit + 1);
  package.CloseText();
  if (text.size() > kPackageSizeLimit) return BookMetadata();
  PackageContents contents = ReadPackage(text);
  return BookMetadata{contents.creator, contents.title};
}

}  // namespace

BookMetadata ReadBookMetadata(const std::string& input_file_name) {
  BookKind kind = ChooseBookKind(input_file_name);
  if (kind != BookKind::kPackage && kind != BookKind::kEpub) {
    return BookMetadata();
  }
  try {
    if (kind == BookKind::kEpub) return ReadEpubMetadata(input_file_name);
    return PackageMetadata(input_file_name);
  } catch (const std::exception&) {
    return BookMetadata();
  }
}

}  // namespace leafwright
