/*
 * Wraps another BookSource and converts pages and style sheets to UTF-8 as they are read, leaving
 * names and other files as the wrapped source gives them. ReadWhole picks the kind of text from
 * the name's extension and passes it with the stored code page to TextInUtf8.
 */
#include "conversion/book/code_page_source.h"

#include <optional>
#include <utility>

#include "conversion/book/text_encoding.h"

namespace leafwright {
namespace {

// What kind of text a file is by its name's extension; nothing for a file
// that is no text (a picture, a font).
std::optional<TextKind> KindOfText(const std::string& name) {
  std::size_t dot = name.rfind('.');
  // A dot before the last slash belongs to a folder: "a.b/page" has no extension.
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) {
    return std::nullopt;
  }
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (extension == "css") return TextKind::kStyleSheet;
  if (extension == "htm" || extension == "html" || extension == "xhtml" ||
      extension == "xht" || extension == "hhc" || extension == "hhk") {
    return TextKind::kMarkup;
  }
  return std::nullopt;
}

}  // namespace

CodePageSource::CodePageSource(BookSource& files, std::string code_page)
    : files_(files), code_page_(std::move(code_page)) {}

int CodePageSource::ReadWhole(const std::string& name, std::string* bytes) {
  int status = files_.ReadWhole(name, bytes);
  std::optional<TextKind> kind = KindOfText(name);
  // Only a successful read is converted; after a failure, status and bytes stay as the wrapped
  // source left them.
  if (status == 0 && kind) *bytes = TextInUtf8(std::move(*bytes), *kind, code_page_);
  return status;
}

std::string CodePageSource::DisplayName(const std::string& name) const {
  return files_.DisplayName(name);
}

std::string CodePageSource::ComparableName(const std::string& name) const {
  return files_.ComparableName(name);
}

}  // namespace leafwright
