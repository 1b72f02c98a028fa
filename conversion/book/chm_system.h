// What a CHM says of itself: its language, its title and its table of
// contents' file.
//
// The #SYSTEM file is a version number followed by records (a 16-bit code,
// a 16-bit length, then the data): code 0 names the contents file (.hhc),
// 3 the title, 4 begins with the language as a Windows locale number
// (LCID, 0x409 for English, 0x419 for Russian).  A CHM whose #SYSTEM names
// no contents file may name it in its first window (#WINDOWS, whose
// strings are in #STRINGS).
//
// Texts that declare no encoding are in the code page of the CHM's
// language, as the help viewer reads them on a system of that language.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_CHM_SYSTEM_H_
#define LEAFWRIGHT_CONVERSION_BOOK_CHM_SYSTEM_H_

#include <cstdint>
#include <string>

#include "conversion/book/book_source.h"

namespace leafwright {

struct ChmSystem {
  std::uint32_t language = 0;  // the LCID; 0 when the CHM names none
  std::string title;           // as stored (code page or UTF-8), or empty
  std::string contents;        // the .hhc's name as the CHM gives it, or empty
};

// Reads #SYSTEM (and #WINDOWS with #STRINGS when #SYSTEM names no contents)
// from chm; what is missing or damaged stays empty.
ChmSystem ReadChmSystem(BookSource& chm);

// The encoding (an iconv name) of the code page of a language: WINDOWS-1252
// for English and every language not listed, WINDOWS-1251 for Russian,
// GB18030 for Chinese (PRC), CP950 for Chinese (Taiwan), CP932 for
// Japanese, CP949 for Korean, ...
std::string CodePageOfLanguage(std::uint32_t language);

// A short text of the CHM (its title, a contents entry's name) in UTF-8:
// as it is when it is valid UTF-8, else read in code_page.
std::string ChmTextInUtf8(const std::string& text, const std::string& code_page);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_CHM_SYSTEM_H_
