// The files of a book whose texts are in a code page of their own (a CHM,
// written on a system of its language): a page or style sheet that
// declares no encoding and is not valid UTF-8 is read in that code page
// and handed on in UTF-8; every other file, and every text that declares
// its encoding, is read as text_encoding.h reads it.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_CODE_PAGE_SOURCE_H_
#define LEAFWRIGHT_CONVERSION_BOOK_CODE_PAGE_SOURCE_H_

#include <string>

#include "conversion/book/book_source.h"

namespace leafwright {

class CodePageSource : public BookSource {
 public:
  // code_page: an iconv name ("WINDOWS-1251").  files stays the caller's.
  CodePageSource(BookSource& files, std::string code_page);

  // Pages (.htm, .html, .xhtml, .xht, .hhc, .hhk) and style sheets (.css),
  // by their names in any case, come in UTF-8.
  int ReadWhole(const std::string& name, std::string* bytes) override;
  std::string DisplayName(const std::string& name) const override;
  std::string ComparableName(const std::string& name) const override;

 private:
  BookSource& files_;
  std::string code_page_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_CODE_PAGE_SOURCE_H_
