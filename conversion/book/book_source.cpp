#include "conversion/book/book_source.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "conversion/book/epub_container.h"
#include "conversion/files/text_file.h"
#include "conversion/book/url_escapes.h"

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

// The failure code of an open that failed: a missing folder on the way is 3.
int OpenFailure(int error_number, const std::string& path) {
  if (error_number == ENOENT) {
    std::string folder = FolderOfName(path);
    struct stat st;
    if (!folder.empty() &&
        (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
      return 3;
    }
  }
  return FailureCodeFromErrno(error_number);
}

// Reads fd to its end into *bytes, expecting about `expected` bytes; a file
// that grows past kMaxBookFileSize while it is read is refused with 5.
int ReadToEnd(int fd, std::size_t expected, std::string* bytes) {
  bytes->resize(expected + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes->size()) {
      if (filled > kMaxBookFileSize) return 5;
      bytes->resize(std::min(filled * 2, kMaxBookFileSize + 1));
    }
    ssize_t count = read(fd, bytes->data() + filled, bytes->size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return FailureCodeFromErrno(errno);
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  bytes->resize(filled);
  return 0;
}

// The path with every symbolic link resolved; empty when it cannot be.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string resolved(real);
  std::free(real);
  return resolved;
}

// The real path of the file open at fd (the path it was opened by, as a
// fallback where /proc is not mounted).  Asking about the open file, not the
// name, leaves no time for the name to be changed in between.
std::string RealPathOfOpenFile(int fd, const std::string& path) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::string target(kLongestBookName + 1, '\0');
  ssize_t size = readlink(link, target.data(), target.size());
  if (size < 0) return RealPath(path);
  if (size == 0 || static_cast<std::size_t>(size) >= target.size()) {
    return std::string();
  }
  target.resize(static_cast<std::size_t>(size));
  return target;
}

// True when the file open at fd lies below real_root (which ends in '/').
bool OpenedInside(int fd, const std::string& path,
                  const std::string& real_root) {
  std::string real = RealPathOfOpenFile(fd, path);
  return !real.empty() && real.compare(0, real_root.size(), real_root) == 0;
}

}  // namespace

BookSource::~BookSource() = default;

FolderBookSource::FolderBookSource(std::string root) : root_(std::move(root)) {
  real_root_ = RealPath(root_.empty() ? "." : root_);
  // A root that cannot be resolved holds nothing that could be read.
  if (real_root_.empty()) real_root_ = "/nonexistent/";
  if (real_root_.back() != '/') real_root_ += '/';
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
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailure(errno, path);
  int status = 0;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    status = FailureCodeFromErrno(errno);
  } else if (!S_ISREG(st.st_mode) ||
             static_cast<std::size_t>(st.st_size) > kMaxBookFileSize ||
             (!real_root.empty() && !OpenedInside(fd, path, real_root))) {
    status = 5;
  } else if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    status = errno == EWOULDBLOCK ? kSharingConflict
                                  : FailureCodeFromErrno(errno);
  } else {
    status = ReadToEnd(fd, static_cast<std::size_t>(st.st_size), bytes);
  }
  close(fd);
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
  std::string folder = FolderOfName(package_path);
  if (folder.empty()) return folder;
  std::string candidate = folder;
  for (int climb = 0; climb <= kMaxRootClimb; ++climb) {
    std::string bytes;
    if (ReadWholeFile(candidate + kContainerName, &bytes) == 0) {
      std::optional<std::string> rootfile = FirstRootfilePath(bytes);
      if (rootfile && candidate + *rootfile == package_path) return candidate;
    }
    if (candidate == "/" || candidate.size() < 2) break;
    candidate = FolderOfName(candidate.substr(0, candidate.size() - 1));
    if (candidate.empty()) break;
  }
  return folder;
}

}  // namespace leafwright
