/*
 * Pulls a help file's language, title and contents name out of its raw binary tables, and supplies
 * the code page for texts that need one. ReadChmSystem walks the #SYSTEM records first and turns
 * to the window table only when they gave no contents name; a failed read leaves the fields at
 * their defaults. The language found can go to CodePageOfLanguage, whose result serves as the
 * code_page of ChmTextInUtf8. Numbers are put together byte by byte as little-endian, and bounds
 * are checked by the code that asks for them.
 */
#include "conversion/book/chm_system.h"

#include "conversion/book/text_encoding.h"

namespace leafwright {
namespace {

constexpr std::uint16_t kContentsRecord = 0;
constexpr std::uint16_t kTitleRecord = 3;
constexpr std::uint16_t kLanguageRecord = 4;
// Where a window names its contents file, in the window's record.
constexpr std::size_t kWindowContentsAt = 0x60;

// The cast through unsigned char keeps a byte of 0x80 or more from sign-extending into the upper
// bits. The bytes 19 04 give 0x0419. The caller must know that both bytes exist.
std::uint32_t Le16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

// The text up to its first NUL.
std::string CString(const std::string& bytes, std::size_t at, std::size_t end) {
  // An offset at or past the end yields an empty text; substr would throw for one beyond the
  // string.
  if (at >= end) return std::string();
  std::size_t nul = bytes.find('\0', at);
  return bytes.substr(at, (nul == std::string::npos || nul > end ? end : nul) - at);
}

void ReadSystemRecords(const std::string& system, ChmSystem* facts) {
  std::size_t at = 4;  // past the version
  // A record needs its whole four-byte header, so a file shorter than eight bytes yields nothing.
  while (at + 4 <= system.size()) {
    std::uint32_t code = Le16(system, at);
    std::size_t length = Le16(system, at + 2);
    at += 4;
    // Here at is no larger than the size, so the subtraction cannot wrap. A record running past
    // the end stops the walk, and what was read before it is kept.
    if (length > system.size() - at) break;
    // The first non-empty contents name and title win, while a later language record replaces an
    // earlier one.
    if (code == kContentsRecord && facts->contents.empty()) {
      facts->contents = CString(system, at, at + length);
    } else if (code == kTitleRecord && facts->title.empty()) {
      facts->title = CString(system, at, at + length);
    } else if (code == kLanguageRecord && length >= 4) {
      facts->language = Le32(system, at);
    }
    at += length;
  }
}

// The contents file of the first window, in #STRINGS.
std::string WindowContents(BookSource& chm) {
  std::string windows;
  std::string strings;
  if (chm.ReadWhole("#WINDOWS", &windows) != 0 || windows.size() < 8 ||
      chm.ReadWhole("#STRINGS", &strings) != 0) {
    return std::string();
  }
  std::size_t count = Le32(windows, 0);
  std::size_t size = Le32(windows, 4);
  // The first entry must reach past the field at 0x60, so it has at least 100 bytes, and must fit
  // whole behind the 8-byte header. The read below then ends at byte 108 at most, inside the file.
  if (count == 0 || size < kWindowContentsAt + 4 || windows.size() - 8 < size) {
    return std::string();
  }
  std::size_t offset = Le32(windows, 8 + kWindowContentsAt);
  // Offset 0 counts as no name given.
  if (offset == 0) return std::string();
  return CString(strings, offset, strings.size());
}

struct LanguageCodePage {
  std::uint32_t language;  // a whole LCID, or a primary language (< 0x400)
  const char* code_page;
};

// Whole LCIDs first: where a language is written in two scripts, the
// script decides.
constexpr LanguageCodePage kCodePages[] = {
    {0x0404, "CP950"},        {0x0C04, "CP950"},        {0x1404, "CP950"},
    {0x0804, "GB18030"},      {0x1004, "GB18030"},
    {0x0C1A, "WINDOWS-1251"}, {0x1C1A, "WINDOWS-1251"}, {0x201A, "WINDOWS-1251"},
    {0x0843, "WINDOWS-1251"}, {0x082C, "WINDOWS-1251"},
    {0x0443, "WINDOWS-1254"}, {0x042C, "WINDOWS-1254"},
    // primary languages
    {0x04, "GB18030"},        {0x11, "CP932"},          {0x12, "CP949"},
    {0x1E, "WINDOWS-874"},    {0x2A, "WINDOWS-1258"},
    {0x19, "WINDOWS-1251"},   {0x22, "WINDOWS-1251"},   {0x23, "WINDOWS-1251"},
    {0x02, "WINDOWS-1251"},   {0x2F, "WINDOWS-1251"},   {0x3F, "WINDOWS-1251"},
    {0x40, "WINDOWS-1251"},   {0x44, "WINDOWS-1251"},   {0x50, "WINDOWS-1251"},
    {0x28, "WINDOWS-1251"},   {0x6D, "WINDOWS-1251"},   {0x85, "WINDOWS-1251"},
    {0x05, "WINDOWS-1250"},   {0x0E, "WINDOWS-1250"},   {0x15, "WINDOWS-1250"},
    {0x18, "WINDOWS-1250"},   {0x1A, "WINDOWS-1250"},   {0x1B, "WINDOWS-1250"},
    {0x1C, "WINDOWS-1250"},   {0x24, "WINDOWS-1250"},
    {0x08, "WINDOWS-1253"},
    {0x1F, "WINDOWS-1254"},
    {0x0D, "WINDOWS-1255"},
    {0x01, "WINDOWS-1256"},   {0x29, "WINDOWS-1256"},   {0x20, "WINDOWS-1256"},
    {0x25, "WINDOWS-1257"},   {0x26, "WINDOWS-1257"},   {0x27, "WINDOWS-1257"},
};

}  // namespace

ChmSystem ReadChmSystem(BookSource& chm) {
  ChmSystem facts;
  std::string system;
  if (chm.ReadWhole("#SYSTEM", &system) == 0) ReadSystemRecords(system, &facts);
  if (facts.contents.empty()) facts.contents = WindowContents(chm);
  return facts;
}

std::string CodePageOfLanguage(std::uint32_t language) {
  language &= 0xFFFF;
  for (const LanguageCodePage& entry : kCodePages) {
    if (entry.language == language) return entry.code_page;
  }
  // Without a whole match, the low ten bits give the primary language: 0x0419 becomes 0x19 and
  // finds WINDOWS-1251. 0x0C1A was already matched above as Cyrillic, whereas 0x041A arrives here
  // as 0x1A and gets WINDOWS-1250.
  for (const LanguageCodePage& entry : kCodePages) {
    if (entry.language == (language & 0x3FF)) return entry.code_page;
  }
  return "WINDOWS-1252";
}

std::string ChmTextInUtf8(const std::string& text, const std::string& code_page) {
  if (IsValidUtf8(text)) return text;
  std::string converted;
  Utf8Converter converter(code_page);
  converter.Convert(text, &converted);
  converter.Finish(&converted);
  return converted;
}

}  // namespace leafwright
