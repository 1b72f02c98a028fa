/*
 * Opens a zip through libzip, finds the package that its container names, and reads members into
 * memory. archive_ is the state shared by the methods: while it is null, ReadWhole answers
 * kNotOpen. Open sets it first because it reads the container through ReadWhole itself.
 */
#include "conversion/book/epub_archive.h"

#include <zip.h>

#include <optional>
#include <utility>

#include "conversion/book/epub_container.h"
#include "conversion/book/zip_file_source.h"
#include "conversion/files/file_system.h"
#include "conversion/files/text_file.h"

namespace leafwright {

EpubArchive::EpubArchive(std::string path) : path_(std::move(path)) {}

EpubArchive::~EpubArchive() { Close(); }

void EpubArchive::Close() {
  // zip_discard frees the archive without writing anything back. The null set afterwards makes a
  // second Close do nothing.
  if (archive_ != nullptr) zip_discard(archive_);
  archive_ = nullptr;
}

int EpubArchive::NotAnEpub(const char* reason) {
  not_an_epub_reason_ = reason;
  return kNotAnEpub;
}

int EpubArchive::Open() {
  Close();
  package_name_.clear();
  not_an_epub_reason_.clear();
  if (int status = OpenArchive()) return status;
  std::string container;
  if (ReadWhole(kContainerName, &container) != 0) {
    return NotAnEpub("no META-INF/container.xml");
  }
  std::optional<std::string> package = FirstRootfilePath(container);
  if (!package) return NotAnEpub("META-INF/container.xml names no package");
  // The name is stored only after this check, so package_name_ stays empty whenever Open fails.
  if (zip_name_locate(archive_, package->c_str(), 0) < 0) {
    return NotAnEpub("the package that META-INF/container.xml names is missing");
  }
  package_name_ = *package;
  return 0;
}

// Opens path_ as a regular file and hands it to libzip.
int EpubArchive::OpenArchive() {
  FileHandle file = kNoFile;
  FileStatus status = Files().OpenForReading(path_, &file);
  if (!status.ok()) {
    // A failed open may still have handed over a file, which has to be closed here.
    if (file != kNoFile) Files().Close(file);
    return status.code;
  }
  int error = 0;
  archive_ = OpenZipFromFile(file, &error);
  if (archive_ == nullptr) {
    // A read or memory failure says nothing about the file's format, so it is not reported as a
    // file that is no EPUB.
    if (error == ZIP_ER_READ || error == ZIP_ER_MEMORY) return kDamagedMember;
    return NotAnEpub("not a zip archive");
  }
  return 0;
}

int EpubArchive::ReadWhole(const std::string& name, std::string* bytes) {
  bytes->clear();
  if (archive_ == nullptr) return kNotOpen;
  if (name.empty() || name.back() == '/') return 5;
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  if (index < 0) return 2;
  zip_stat_t st;
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
      (st.valid & ZIP_STAT_SIZE) == 0) {
    return kDamagedMember;
  }
  // The limit is tested before the buffer is sized, so a huge stated size cannot cause a huge
  // allocation.
  if (st.size > kMaxBookFileSize) return 5;
  zip_file_t* member = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (member == nullptr) {
    int error = zip_error_code_zip(zip_get_error(archive_));
    return error == ZIP_ER_NOPASSWD || error == ZIP_ER_WRONGPASSWD ||
                   error == ZIP_ER_ENCRNOTSUPP || error == ZIP_ER_COMPNOTSUPP
               ? 5
               : kDamagedMember;
  }
  // One byte more than stated is asked for, so that a member whose data is
  // longer than its stated size (a zip bomb) is caught without reading on.
  std::size_t stated = static_cast<std::size_t>(st.size);
  bytes->resize(stated + 1);
  std::size_t filled = 0;
  int status = 0;
  // zip_fread may give less than asked, so reading goes on until the buffer is full, the data ends
  // or an error comes. With 10 bytes stated, 11 are asked for, and a total of 9 or 11 counts as
  // damage.
  while (filled < bytes->size()) {
    zip_int64_t count = zip_fread(member, bytes->data() + filled,
                                  bytes->size() - filled);
    if (count < 0) status = kDamagedMember;
    if (count <= 0) break;
    filled += static_cast<std::size_t>(count);
  }
  zip_fclose(member);
  if (status == 0 && filled != stated) status = kDamagedMember;
  // After a failure the caller gets an empty string, not part of a member.
  bytes->resize(status == 0 ? filled : 0);
  return status;
}

std::string EpubArchive::DisplayName(const std::string& name) const {
  return path_ + "/" + name;
}

}  // namespace leafwright
