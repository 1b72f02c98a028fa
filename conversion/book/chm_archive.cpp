/*
 * Pairs two readers of the same file: ReadChmDirectory supplies the names and places, and chmlib
 * turns a place into bytes. Until Open succeeds, the tables are empty and lookups find nothing.
 * names_ and entries_ run in parallel, and by_name_ maps a lowered name to the index they share.
 */
#include "conversion/book/chm_archive.h"

#include <chm_lib.h>

#include <cstring>
#include <utility>

namespace leafwright {

std::string AsciiLowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

ChmArchive::ChmArchive(std::string path) : path_(std::move(path)) {}

ChmArchive::~ChmArchive() { Close(); }

// Empties the tables together, so no index in by_name_ outlives the vectors it points into.
void ChmArchive::Close() {
  if (chm_ != nullptr) chm_close(chm_);
  chm_ = nullptr;
  names_.clear();
  entries_.clear();
  by_name_.clear();
}

int ChmArchive::Open() {
  Close();
  not_a_chm_reason_.clear();
  if (int status = file_.Open(path_)) return status;
  ChmDirectory directory;
  not_a_chm_reason_ = ReadChmDirectory(file_, &directory);
  if (!not_a_chm_reason_.empty()) return kNotAChm;
  // Built for Windows, chmlib takes the name in UTF-16 and as a mutable
  // string, hence data().
  RegularFile::SystemName name = file_.NameForReopening();
  chm_ = chm_open(name.data());
  if (chm_ == nullptr) {
    not_a_chm_reason_ = "not a CHM file";
    return kNotAChm;
  }
  for (ChmEntry& entry : directory.entries) {
    if (entry.name[0] != '/' || entry.name.size() < 2) continue;  // not a file
    std::string name = entry.name.substr(1);
    // The index is taken before the push, so both vectors must grow together, and only when
    // emplace inserted. Of /A.htm and a later /a.htm, the first stays and the second is dropped.
    if (by_name_.emplace(AsciiLowered(name), entries_.size()).second) {
      names_.push_back(std::move(name));
      entry.name.clear();  // names_ holds it
      entries_.push_back(std::move(entry));
    }
  }
  return 0;
}

// The pointer leads into names_, so it holds only until the next Open.
const std::string* ChmArchive::StoredName(const std::string& name) const {
  auto found = by_name_.find(AsciiLowered(name));
  return found == by_name_.end() ? nullptr : &names_[found->second];
}

bool ChmArchive::Holds(const std::string& name) const {
  return StoredName(name) != nullptr;
}

std::vector<std::string> ChmArchive::FileNames() const { return names_; }

int ChmArchive::ReadWhole(const std::string& name, std::string* bytes) {
  bytes->clear();
  auto found = by_name_.find(AsciiLowered(name));
  if (chm_ == nullptr || found == by_name_.end()) return 2;
  const ChmEntry& entry = entries_[found->second];
  // Tested before the resize below, so a length stated by the directory cannot claim more than 32
  // MiB of memory.
  if (entry.length > kMaxBookFileSize) return 5;
  if (entry.length == 0) return 0;
  chmUnitInfo unit;
  std::memset(&unit, 0, sizeof unit);
  unit.start = entry.start;
  unit.length = entry.length;
  unit.space = entry.compressed ? CHM_COMPRESSED : CHM_UNCOMPRESSED;
  bytes->resize(static_cast<std::size_t>(entry.length));
  LONGINT64 got = chm_retrieve_object(
      chm_, &unit, reinterpret_cast<unsigned char*>(bytes->data()), 0,
      static_cast<LONGINT64>(entry.length));
  // A short read counts as damage too, and its partial bytes are dropped.
  if (got != static_cast<LONGINT64>(entry.length)) {
    bytes->clear();
    return kDamagedChmFile;
  }
  return 0;
}

std::string ChmArchive::DisplayName(const std::string& name) const {
  return path_ + "/" + name;
}

std::string ChmArchive::ComparableName(const std::string& name) const {
  return AsciiLowered(name);
}

}  // namespace leafwright
