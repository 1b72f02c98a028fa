#include "conversion/book/book_source.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "conversion/book/epub_container.h"
#include "conversion/book/url_escapes.h"
#include "conversion/files/file_system.h"
#include "conversion/files/path_rules.h"
#include "conversion/files/text_file.h"

namespace leafwright {
namespace {

// How many folders above a package are looked at for META-INF.
constexpr int kMaxRootClimb = 8;

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// True when the reference starts with a URL scheme ("http:", "data:").
bool HasScheme(std::string_view reference) {
  if (reference.empty() || !IsAsciiLetter(reference[0])) return false;
  for (char c : reference) {
    if (c == ':') return true;
    bool scheme_char = IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' ||
                       c == '-' || c == '.';
    if (!scheme_char) return false;
  }
  return false;
}

// Folds '.' and '..' in a '/'-separated relative path.  False when '..'
// climbs above its start.
bool FoldSegments(const std::string& path, std::string* folded) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    std::string segment = path.substr(start, slash == std::string::npos
                                                 ? std::string::npos
                                                 : slash - start);
    bool last = slash == std::string::npos;
    if (segment == "..") {
      if (segments.empty()) return false;
      segments.pop_back();
      if (last) segments.emplace_back();
    } else if (segment == ".") {
      if (last) segments.emplace_back();
    } else if (!segment.empty() || last) {
      segments.push_back(std::move(segment));
    }
    if (last) break;
    start = slash + 1;
  }
  folded->clear();
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) *folded += '/';
    *folded += segments[i];
  }
  return true;
}

std::string FolderOfName(std::string_view name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(name.substr(0, slash + 1));
}

// The folder part of a path of the system, up to its last separator ('/',
// and on Windows '\' too); empty when it has none.
std::string FolderOfPath(std::string_view path) {
  return std::string(path.substr(0, LastComponentStart(path)));
}

// The form under which two spellings of one path are equal: separators as
// '/', letters as the system compares them.
std::string PathKey(std::string_view path) {
  std::string key(path);
  for (char& c : key) {
    if (IsPathSeparator(c)) c = '/';
  }
  return FileNameKey(key);
}

// Reads file to its end into *bytes, expecting about `expected` bytes; a
// file that grows past kMaxBookFileSize while it is read is refused with 5.
int ReadToEnd(FileHandle file, std::size_t expected, std::string* bytes) {
  bytes->resize(expected + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes->size()) {
      if (filled > kMaxBookFileSize) return 5;
      bytes->resize(std::min(filled * 2, kMaxBookFileSize + 1));
    }
    std::size_t count = 0;
    FileStatus status = Files().Read(file, bytes->data() + filled,
                                     bytes->size() - filled, &count);
    if (!status.ok()) return status.code;
    if (count == 0) break;
    filled += count;
  }
  bytes->resize(filled);
  return 0;
}

// The path with every symbolic link resolved; empty when it cannot be.
std::string RealPath(const std::string& path) {
  std::string real;
  if (!Files().RealPath(path, &real).ok()) return std::string();
  return real;
}

// True when the file open as file lies below real_root (which ends in a
// separator).  Asking about the open file, not the name, leaves no time for
// the name to be changed in between.
bool OpenedInside(FileHandle file, const std::string& path,
                  const std::string& real_root) {
  std::string real;
  if (!Files().RealPathOfOpenFile(file, path, &real).ok()) return false;
  const std::string root_key = FileNameKey(real_root);
  return !real.empty() &&
         FileNameKey(real).compare(0, root_key.size(), root_key) == 0;
}

// The status of reading the open file whole, checked first: 5 for a file
// larger than kMaxBookFileSize or outside real_root, 32 when the file is
// open for writing elsewhere.
int ReadOpenFile(FileHandle file, const std::string& path, std::string* bytes,
                 const std::string& real_root) {
  FileInfo info;
  FileStatus status = Files().Describe(file, &info);
  if (!status.ok()) return status.code;
  if (!info.regular || info.size > kMaxBookFileSize ||
      (!real_root.empty() && !OpenedInside(file, path, real_root))) {
    return 5;
  }
  status = Files().LockShared(file);
  if (!status.ok()) return status.code;
  return ReadToEnd(file, static_cast<std::size_t>(info.size), bytes);
}

}  // namespace

BookSource::~BookSource() = default;

FolderBookSource::FolderBookSource(std::string root) : root_(std::move(root)) {
  real_root_ = RealPath(root_.empty() ? "." : root_);
  // A root that cannot be resolved holds nothing that could be read.
  if (real_root_.empty()) real_root_ = "/nonexistent/";
  if (!IsPathSeparator(real_root_.back())) real_root_ += PreferredSeparator();
}

int FolderBookSource::ReadWhole(const std::string& name, std::string* bytes) {
  return ReadWholeFile(root_ + name, bytes, real_root_);
}

std::string FolderBookSource::DisplayName(const std::string& name) const {
  return root_ + name;
}

int ReadWholeFile(const std::string& path, std::string* bytes,
                  const std::string& real_root) {
  bytes->clear();
  FileHandle file = kNoFile;
  FileStatus opened = Files().OpenForReading(path, &file);
  // Only regular files are read: a folder, a FIFO or a device is 5.
  int status = opened.ok() ? ReadOpenFile(file, path, bytes, real_root)
                           : opened.code;
  if (file != kNoFile) Files().Close(file);
  if (status != 0) bytes->clear();
  return status;
}

std::optional<BookReference> ResolveBookReference(std::string_view base,
                                                  std::string_view reference) {
  reference = Trimmed(reference);
  if (HasScheme(reference) || (!reference.empty() && reference[0] == '/')) {
    return std::nullopt;
  }
  BookReference resolved;
  std::size_t hash = reference.find('#');
  if (hash != std::string_view::npos) {
    resolved.has_fragment = true;
    resolved.fragment = DecodePercentEscapes(reference.substr(hash + 1));
    reference = reference.substr(0, hash);
  }
  reference = reference.substr(0, reference.find('?'));
  if (reference.empty()) {
    resolved.name = std::string(base);
    return resolved;
  }
  std::optional<std::string> name =
      JoinBookName(FolderOfName(base), DecodePercentEscapes(reference));
  if (!name) return std::nullopt;
  resolved.name = *name;
  return resolved;
}

std::optional<std::string> JoinBookName(std::string_view folder,
                                        std::string_view relative) {
  if (relative.empty() || relative[0] == '/') return std::nullopt;
  std::string path = std::string(folder) + std::string(relative);
  std::string folded;
  if (path.find('\0') != std::string::npos || !FoldSegments(path, &folded)) {
    return std::nullopt;
  }
  return folded;
}

std::string FolderBookRoot(const std::string& package_path) {
  // The package's path is the system's (on Windows "C:\Books\x\a.opf");
  // the container names the package inside the book, with '/'.
  std::string folder = FolderOfPath(package_path);
  if (folder.empty()) return folder;
  const std::string package_key = PathKey(package_path);
  std::string candidate = folder;
  for (int climb = 0; climb <= kMaxRootClimb; ++climb) {
    std::string bytes;
    if (ReadWholeFile(candidate + kContainerName, &bytes) == 0) {
      std::optional<std::string> rootfile = FirstRootfilePath(bytes);
      if (rootfile && PathKey(candidate + *rootfile) == package_key) {
        return candidate;
      }
    }
    if (candidate.size() < 2) break;
    candidate = FolderOfPath(candidate.substr(0, candidate.size() - 1));
    if (candidate.empty()) break;
  }
  return folder;
}

std::string PackageFolderInBook(const std::string& root,
                                const std::string& book_folder) {
  std::string folder =
      book_folder.substr(std::min(root.size(), book_folder.size()));
  for (char& c : folder) {
    if (IsPathSeparator(c)) c = '/';
  }
  return folder;
}

}  // namespace leafwright
