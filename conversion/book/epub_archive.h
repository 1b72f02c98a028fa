// An EPUB book read in place from its zip archive.
//
// The archive is opened as a regular file only (a pipe or a device is
// refused before anything is read from it), its META-INF/container.xml names
// the package through its first rootfile, and members are read whole, each at
// most kMaxBookFileSize bytes however large the archive says it is.  Nothing
// is unpacked to disk.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_EPUB_ARCHIVE_H_
#define LEAFWRIGHT_CONVERSION_BOOK_EPUB_ARCHIVE_H_

#include <string>

#include "conversion/book/book_source.h"

struct zip;

namespace leafwright {

// EpubArchive::Open's answer for a file that is not an EPUB: not a zip, or a
// zip without a container, or a container that names no package member.
constexpr int kNotAnEpub = -1;

// The failure code of a member whose data is damaged (a bad checksum, or
// more or fewer bytes than the archive states).
constexpr int kDamagedMember = 1000 + 5;  // as the file layer numbers EIO on POSIX

class EpubArchive : public BookSource {
 public:
  // path: the .epub file, as the user named it.
  explicit EpubArchive(std::string path);
  ~EpubArchive() override;

  EpubArchive(const EpubArchive&) = delete;
  EpubArchive& operator=(const EpubArchive&) = delete;

  // Opens the archive and finds its package.  Returns 0, kNotAnEpub, or the
  // failure code of the file's open (2 missing, 5 a folder, a device or a
  // pipe, ...).
  int Open();

  // The package's name inside the archive (the first rootfile's full-path);
  // set once Open succeeded.
  const std::string& package_name() const { return package_name_; }
  // After Open gave kNotAnEpub: what the file lacks ("not a zip archive").
  const std::string& not_an_epub_reason() const { return not_an_epub_reason_; }

  // Reads a member: 2 when the archive has no member of that name, 5 for a
  // folder entry, an encrypted member or one larger than kMaxBookFileSize,
  // kDamagedMember for damaged data.
  int ReadWhole(const std::string& name, std::string* bytes) override;
  // path + "/" + name, as in /books/book.epub/OEBPS/ch1.xhtml.
  std::string DisplayName(const std::string& name) const override;

 private:
  int OpenArchive();
  void Close();
  int NotAnEpub(const char* reason);

  std::string path_;
  zip* archive_ = nullptr;
  std::string package_name_;
  std::string not_an_epub_reason_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_EPUB_ARCHIVE_H_
