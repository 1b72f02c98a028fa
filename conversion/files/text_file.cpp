#include "conversion/files/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "conversion/files/file_system.h"
#include "conversion/files/path_rules.h"
#include "conversion/files/spool.h"
#include "conversion/files/temporary_output.h"

namespace leafwright {
namespace {

// Outputs opened with OpenReplace count as open for writing under their final
// name, even while that name does not exist yet.  Their canonical paths (as
// the system compares file names) are kept here so that an open for writing
// of the same name is refused.
std::set<std::string>& ClaimedOutputs() {
  static std::set<std::string> claimed;
  return claimed;
}

bool IsClaimedOutput(const std::string& path) {
  if (ClaimedOutputs().empty()) return false;
  std::string canonical;
  return Files().CanonicalPath(path, &canonical).ok() &&
         ClaimedOutputs().count(FileNameKey(canonical)) > 0;
}

FileIdentity IdentityOf(const FileInfo& info) {
  return FileIdentity{info.volume, info.index};
}

// The refusal of a file that the replacement's rule may not replace.
FileStatus NameTaken() { return FileStatus{kNameTaken, SystemErrorText(EEXIST)}; }

void CloseFile(FileHandle* file) {
  if (*file != kNoFile) Files().Close(*file);
  *file = kNoFile;
}

}  // namespace

std::string InOutMessage(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

EInOutError::EInOutError(int code)
    : std::runtime_error(InOutMessage(code)), code_(code) {}

TextFile::TextFile(std::string name) : name_(std::move(name)) {}

TextFile::~TextFile() { Release(); }

void TextFile::SetName(std::string name) {
  if (IsOpen()) throw EInOutError(5);
  name_ = std::move(name);
}

int TextFile::OpenRead() {
  return OpenCommon(State::kReading, [this] { return OpenForReading(); });
}

int TextFile::OpenWrite() {
  return OpenCommon(State::kWriting, [this] { return OpenForWriting(); });
}

int TextFile::OpenReplace(const ReplaceRule& rule) {
  rule_ = rule;
  return OpenCommon(State::kWriting, [this] { return OpenForReplacing(); });
}

int TextFile::OpenWriteTo(Spool& spool) {
  return OpenCommon(State::kWriting,
                    [this, &spool] { return spool.OpenWriter(&file_); });
}

template <typename Open>
int TextFile::OpenCommon(State state, Open open) {
  if (IsOpen()) {
    try {
      CloseText();
    } catch (const EInOutError& error) {
      Release();
      return error.code();
    }
  }
  failure_reason_.clear();
  FileStatus status = open();
  if (!status.ok()) {
    failure_reason_ = status.reason;
    if (failure_reason_.empty()) failure_reason_ = FailureReason(status.code);
    Release();
    return status.code;
  }
  state_ = state;
  position_ = 0;
  fill_end_ = 0;
  bytes_written_ = 0;
  return 0;
}

FileStatus TextFile::OpenForReading() {
  FileStatus status = Files().OpenForReading(name_, &file_);
  if (!status.ok()) return status;
  return Files().LockShared(file_);
}

FileStatus TextFile::OpenForWriting() {
  if (IsClaimedOutput(name_)) {
    return FileStatus{kSharingConflict,
                      "the file is the conversion's own output"};
  }
  return Files().OpenForWriting(name_, &file_);
}

FileStatus TextFile::OpenForReplacing() {
  std::string target;
  FileStatus status = Files().CanonicalPath(name_, &target);
  if (!status.ok()) return status;
  if (ClaimedOutputs().count(FileNameKey(target)) > 0) {
    return FileStatus{kSharingConflict,
                      "the file is the conversion's own output"};
  }

  unsigned permissions = kNewFilePermissions;
  FileInfo info;
  if (Files().Inspect(target, &info).ok()) {
    // A device or a pipe keeps no bytes to protect, and cannot be replaced
    // by a file: it is written directly, when the rule lets it be.
    if (!info.regular && !info.folder) {
      if (!rule_.Replaces(IdentityOf(info))) return NameTaken();
      return OpenForWriting();
    }
    // A file that the rule may not replace is refused before it is opened.
    if (!info.folder && !rule_.Replaces(IdentityOf(info))) return NameTaken();
    // Open the file being replaced without emptying it: this proves that it
    // may be written (a folder may not: 5), and its lock keeps every other
    // open away until the conversion ends.
    FileHandle hold = kNoFile;
    status = Files().OpenToReplace(target, &hold);
    temporary_.Hold(hold);
    if (!status.ok()) return status;
    // The file that is open now is the one the rule is asked about.
    status = Files().Describe(hold, &info);
    if (!status.ok()) return status;
    if (!rule_.Replaces(IdentityOf(info))) return NameTaken();
    permissions = info.permissions;
  }

  status = temporary_.Create(target, permissions, &file_);
  if (!status.ok()) return status;
  status = Files().LockExclusive(file_);
  if (!status.ok()) return status;
  target_path_ = FileNameKey(target);
  ClaimedOutputs().insert(target_path_);
  return FileStatus{};
}

void TextFile::Refill() {
  // Nothing has been read since the open while fill_end_ is 0.
  std::size_t block = fill_end_ == 0 ? kFirstBlockSize : kBufferSize;
  std::size_t count = 0;
  FileStatus status = Files().Read(file_, buffer_.get(), block, &count);
  if (!status.ok()) throw EInOutError(status.code);
  position_ = 0;
  at_file_end_ = count == 0;
  if (at_file_end_) {
    buffer_[0] = kEndMarker;
    fill_end_ = 1;
  } else {
    fill_end_ = count;
  }
  const void* marker = std::memchr(buffer_.get(), kEndMarker, fill_end_);
  text_end_ = marker == nullptr
                  ? fill_end_
                  : static_cast<std::size_t>(
                        static_cast<const char*>(marker) - buffer_.get());
}

std::string_view TextFile::BufferedText() {
  if (state_ != State::kReading) throw EInOutError(kNotOpenForReading);
  if (position_ == fill_end_) Refill();
  return std::string_view(buffer_.get() + position_, text_end_ - position_);
}

void TextFile::Skip(std::size_t count) {
  if (position_ >= fill_end_) return;
  position_ += std::min(count, text_end_ - position_);
}

void TextFile::Rewind() {
  if (state_ != State::kReading) throw EInOutError(kNotOpenForReading);
  if (fill_end_ == 0) return;  // nothing read since the open
  std::uint64_t read_so_far = 0;
  FileStatus status = Files().Tell(file_, &read_so_far);
  if (!status.ok()) throw EInOutError(status.code);
  if (!at_file_end_ && read_so_far == fill_end_) {
    position_ = 0;  // the buffer holds the first block
    return;
  }
  status = Files().Seek(file_, 0);
  if (!status.ok()) throw EInOutError(status.code);
  position_ = 0;
  fill_end_ = 0;  // the next read is that of a first block
}

char TextFile::NextChar() {
  if (state_ != State::kReading) throw EInOutError(kNotOpenForReading);
  if (position_ == fill_end_) Refill();
  if (position_ == text_end_) return kEndMarker;
  return buffer_[position_++];
}

bool TextFile::AtEnd() {
  if (state_ == State::kReading && position_ < fill_end_) {
    return position_ == text_end_;
  }
  if (NextChar() == kEndMarker) return true;
  --position_;
  return false;
}

std::string TextFile::ReadRawLine() {
  std::string line;
  ReadThrough(*this, '\n', [&line](std::string_view text) { line += text; });
  return line;
}

void TextFile::WriteText(std::string_view text) {
  if (state_ != State::kWriting) throw EInOutError(kNotOpenForWriting);
  bytes_written_ += text.size();
  while (!text.empty()) {
    std::size_t room = kBufferSize - position_;
    std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer_.get() + position_, text.data(), count);
    position_ += count;
    text.remove_prefix(count);
    if (position_ == kBufferSize) Flush();
  }
}

void TextFile::WriteText(char c) { WriteText(std::string_view(&c, 1)); }

void TextFile::WriteLine(std::string_view text) {
  WriteText(text);
  WriteText(std::string_view("\r\n", 2));
}

// Passes the buffered bytes to the file.  On failure the bytes are lost.
void TextFile::Flush() {
  FileStatus status = Files().Write(file_, buffer_.get(), position_);
  position_ = 0;
  if (!status.ok()) throw EInOutError(status.code);
  StartWriteback();
}

// Every few megabytes, asks the system to start writing what the file has
// been given to disk, in the background while the conversion goes on, so
// that the sync that closes a replacement waits only for the last of it.
// Where the system cannot (a pipe, a device), nothing happens.
void TextFile::StartWriteback() {
  if (++blocks_since_writeback_ < kWritebackBlocks) return;
  blocks_since_writeback_ = 0;
  Files().StartWriteback(file_);
}

void TextFile::CloseText() {
  if (!IsOpen()) throw EInOutError(kNotOpen);
  if (state_ == State::kWriting) Flush();
  if (temporary_.IsActive()) {
    // A replacement becomes the named file only once all of it is on disk.
    FileStatus committed = temporary_.Commit(file_, rule_);
    if (!committed.ok()) {
      Release();
      throw EInOutError(committed.code);
    }
  }
  FileStatus closed = Files().Close(file_);
  file_ = kNoFile;
  Release();
  if (!closed.ok()) throw EInOutError(closed.code);
}

void TextFile::EraseText() {
  FileStatus status = Files().Remove(name_);
  if (!status.ok()) throw EInOutError(status.code);
}

void TextFile::Discard() noexcept { Release(); }

void TextFile::Release() noexcept {
  CloseFile(&file_);
  temporary_.Abandon();
  if (!target_path_.empty()) {
    ClaimedOutputs().erase(target_path_);
    target_path_.clear();
  }
  state_ = State::kClosed;
  position_ = 0;
  fill_end_ = 0;
}

std::string ReadAllBytes(const std::string& path) {
  FileHandle file = kNoFile;
  FileStatus status = Files().OpenForReading(path, &file);
  std::string bytes;
  char block[1 << 16];
  while (status.ok()) {
    std::size_t count = 0;
    status = Files().Read(file, block, sizeof block, &count);
    if (count == 0) break;
    bytes.append(block, count);
  }
  if (file != kNoFile) Files().Close(file);
  if (!status.ok()) throw EInOutError(status.code);
  return bytes;
}

}  // namespace leafwright
