// A CHM book (compiled HTML help) read in place: its directory is read and
// checked first (chm_directory.h), then chmlib decompresses the files.
// Nothing is unpacked to disk.
//
// Names inside a CHM compare without regard to letter case, as the help
// viewer compares them: "Icons/CopyCode.gif" finds "/icons/copycode.gif".
// A file is named root-relative, without the leading '/' that the CHM
// stores ("html/intro.htm", "#SYSTEM").

#ifndef LEAFWRIGHT_CONVERSION_BOOK_CHM_ARCHIVE_H_
#define LEAFWRIGHT_CONVERSION_BOOK_CHM_ARCHIVE_H_

#include <string>
#include <unordered_map>
#include <vector>

#include "conversion/book/book_source.h"
#include "conversion/book/chm_directory.h"
#include "conversion/files/regular_file.h"

struct chmFile;

namespace leafwright {

// ChmArchive::Open's answer for a file that is not a CHM, or a damaged one.
constexpr int kNotAChm = -1;

class ChmArchive : public BookSource {
 public:
  // path: the .chm file, as the user named it.
  explicit ChmArchive(std::string path);
  ~ChmArchive() override;

  ChmArchive(const ChmArchive&) = delete;
  ChmArchive& operator=(const ChmArchive&) = delete;

  // Opens the file and reads its directory.  Returns 0, kNotAChm, or the
  // failure code of the file's open (2 missing, 5 a folder, a device or a
  // pipe, ...).
  int Open();
  // After Open gave kNotAChm: what is wrong ("not a CHM file").
  const std::string& not_a_chm_reason() const { return not_a_chm_reason_; }

  // Reads a file: 2 when the CHM has none of that name, 5 for one larger
  // than kMaxBookFileSize, kDamagedChmFile when its data cannot be had.
  int ReadWhole(const std::string& name, std::string* bytes) override;
  // path + "/" + name, as in /books/help.chm/html/intro.htm.
  std::string DisplayName(const std::string& name) const override;
  // name with the letters A to Z in lower case.
  std::string ComparableName(const std::string& name) const override;

  // True when the CHM holds a file of that name.
  bool Holds(const std::string& name) const;
  // The name of the file as the CHM stores it (its letter case), when it
  // holds one.
  const std::string* StoredName(const std::string& name) const;
  // Every file's root-relative name, in the directory's order.
  std::vector<std::string> FileNames() const;

 private:
  void Close();

  std::string path_;
  RegularFile file_;
  chmFile* chm_ = nullptr;
  std::vector<std::string> names_;  // root-relative, as stored
  std::vector<ChmEntry> entries_;  // each file's place (its name in names_)
  std::unordered_map<std::string, std::size_t> by_name_;  // comparable name
  std::string not_a_chm_reason_;
};

// The failure code of a file whose data is damaged.
constexpr int kDamagedChmFile = 1000 + 5;  // as the file layer numbers EIO

// text with the letters A to Z in lower case; other bytes unchanged.
std::string AsciiLowered(std::string text);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_CHM_ARCHIVE_H_
