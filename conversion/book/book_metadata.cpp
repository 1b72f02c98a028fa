#include "conversion/book/book_metadata.h"

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "conversion/book/book_kind.h"
#include "conversion/book/book_source.h"
#include "conversion/book/chm_archive.h"
#include "conversion/book/chm_book.h"
#include "conversion/book/epub_archive.h"
#include "conversion/book/manual_page.h"
#include "conversion/book/package_reader.h"
#include "conversion/book/package_text.h"
#include "conversion/book/text_encoding.h"
#include "conversion/files/text_file.h"

namespace leafwright {
namespace {

BookMetadata MetadataOf(const PackageContents& contents) {
  return BookMetadata{contents.creator, contents.title};
}

BookMetadata PackageMetadata(const std::string& package_file_name) {
  TextFile package(package_file_name);
  if (package.OpenRead() != 0) return BookMetadata();
  std::string text = ReadPackageText(package, kPackageSizeLimit + 1);
  package.CloseText();
  if (text.size() > kPackageSizeLimit) return BookMetadata();
  return MetadataOf(ReadPackage(text));
}

// The package named by the EPUB's container, read from the archive in place.
BookMetadata EpubMetadata(const std::string& epub_path) {
  EpubArchive archive(epub_path);
  std::string package;
  if (archive.Open() != 0 ||
      archive.ReadWhole(archive.package_name(), &package) != 0) {
    return BookMetadata();
  }
  return MetadataOf(ReadPackage(package));
}

// A manual's entry page: its <meta name="author">, and its <title> (else
// its first heading).
BookMetadata ManualMetadata(const std::string& page_path) {
  std::string bytes;
  if (ReadWholeFile(page_path, &bytes) != 0) return BookMetadata();
  std::string text = TextInUtf8(std::move(bytes), TextKind::kMarkup);
  std::string_view html = text;
  if (html.substr(0, 3) == "\xEF\xBB\xBF") html.remove_prefix(3);
  ManualPage page = ReadManualPage(html, page_path.substr(page_path.rfind('/') + 1));
  return BookMetadata{page.author,
                      page.title.empty() ? page.first_heading : page.title};
}

// A CHM's own title, else its contents' first entry; a CHM names no author.
BookMetadata ChmMetadata(const std::string& chm_path) {
  ChmArchive archive(chm_path);
  ChmBook book;
  if (archive.Open() != 0) return BookMetadata();
  ReadChmBook(archive, chm_path, &book);
  return BookMetadata{std::string(), book.title};
}

}  // namespace

BookMetadata ReadBookMetadata(const std::string& input_file_name) {
  BookKind kind = ChooseBookKind(input_file_name);
  if (kind != BookKind::kPackage && kind != BookKind::kEpub &&
      kind != BookKind::kManual && kind != BookKind::kChm) {
    return BookMetadata();
  }
  try {
    if (kind == BookKind::kManual) return ManualMetadata(input_file_name);
    if (kind == BookKind::kEpub) return EpubMetadata(input_file_name);
    if (kind == BookKind::kChm) return ChmMetadata(input_file_name);
    return PackageMetadata(input_file_name);
  } catch (const std::exception&) {
    return BookMetadata();
  }
}

}  // namespace leafwright
