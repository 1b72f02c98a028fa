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
#include "conversion/book/html_title.h"
#include "conversion/book/manual_page.h"
#include "conversion/book/package_reader.h"
#include "conversion/book/package_text.h"
#include "conversion/book/text_encoding.h"
#include "conversion/book/utf16.h"
#include "conversion/files/path_rules.h"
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

// How much of a cover page is read for its title: the head, where the title
// stands, fits in it many times over.
constexpr std::size_t kTitleWindow = 64 * 1024;

// bytes, the start of a text in encoding, as UTF-8.
std::string InUtf8(const std::string& bytes, const TextEncoding& encoding) {
  switch (encoding.form) {
    case TextEncoding::Form::kUtf8:
      return bytes;
    case TextEncoding::Form::kUtf16:
      return Utf16ToUtf8(bytes);
    case TextEncoding::Form::kOther:
      break;
  }
  std::string text;
  Utf8Converter converter(encoding.name);
  converter.Convert(bytes, &text);
  return text;
}

// A page chain names no author; its title is the cover page's <title>, read
// in the page's own encoding as the chain's pages are read.
BookMetadata PageChainMetadata(const std::string& cover_file_name) {
  TextFile cover(cover_file_name);
  if (cover.OpenRead() != 0) return BookMetadata();
  const TextEncoding encoding = EncodingOfFile(cover, TextKind::kMarkup);
  const std::string start = ReadPackageText(cover, kTitleWindow);
  cover.CloseText();
  return BookMetadata{std::string(), HtmlTitle(InUtf8(start, encoding))};
}

// A manual's entry page: its <meta name="author">, and its <title> (else
// its first heading).
BookMetadata ManualMetadata(const std::string& page_path) {
  std::string bytes;
  if (ReadWholeFile(page_path, &bytes) != 0) return BookMetadata();
  std::string text = TextInUtf8(std::move(bytes), TextKind::kMarkup);
  std::string_view html = text;
  if (html.substr(0, 3) == "\xEF\xBB\xBF") html.remove_prefix(3);
  ManualPage page =
      ReadManualPage(html, page_path.substr(LastComponentStart(page_path)));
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
  if (kind == BookKind::kUnknown) return BookMetadata();
  try {
    if (kind == BookKind::kPageChain) return PageChainMetadata(input_file_name);
    if (kind == BookKind::kManual) return ManualMetadata(input_file_name);
    if (kind == BookKind::kEpub) return EpubMetadata(input_file_name);
    if (kind == BookKind::kChm) return ChmMetadata(input_file_name);
    return PackageMetadata(input_file_name);
  } catch (const std::exception&) {
    return BookMetadata();
  }
}

}  // namespace leafwright
