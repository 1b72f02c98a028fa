// Text files and file failures: the byte-level layer under the converter.
//
// A TextFile stands for one named file, opened either for reading or for
// writing, read one character at a time (or a span of characters at a time)
// and written as strings and single characters through a buffer of its own
// of kBufferSize bytes (a file is read in blocks of that size, after a first
// block of kFirstBlockSize).  Nothing is translated on the way in or out: CR and
// LF are bytes like any other.
//
// Reading.  NextChar yields the file's bytes in order.  At the end of the file,
// and at a byte 26 inside it, it yields the end marker 26 without moving on, so
// every later call yields it again.  AtEnd never consumes a byte.  Readers
// that scan for a character take the text a span at a time instead:
// BufferedText shows the bytes that NextChar would yield next, as far as the
// buffer holds them, and Skip moves past some of them.
//
// Writing.  Bytes wait in the buffer until it holds kBufferSize of them or
// until CloseText; the end of a write call passes nothing to the file.
//
// Sharing.  While a TextFile has a file open, other opens of the same file may
// read it but may neither write it nor empty it: a reader holds a shared lock,
// a writer an exclusive one, taken before anything is changed.  A refused lock
// is failure 32 and leaves the file untouched.
//
// Only regular files are read.  OpenRead of a FIFO, a device or a socket
// fails (failure 5) without waiting, so nothing waits forever for a writer or
// reads forever from /dev/zero.
//
// Replacing an output.  OpenReplace opens for writing a file that is to
// replace `name` only when the conversion succeeds: the bytes go to a
// temporary file in the same folder (temporary_output.h: unnamed where the
// file system allows it), CloseText puts it in place over `name`, and Discard
// (or destruction while open) drops it and leaves `name` exactly as it was.
// From OpenReplace on, `name` counts as open for writing.  A name that stands
// for a device or a pipe (/dev/stdout, say) is written directly, as OpenWrite
// does.  The replacement's ReplaceRule (temporary_output.h) says which file,
// if any, it may take the place of: a file that the rule may not replace
// fails the open already when it stands there then (kNameTaken), and
// CloseText when it has come meanwhile (EInOutError(kNameTaken)); either way
// that file keeps its bytes and nothing of the replacement remains.
//
// Failures.  OpenRead, OpenWrite and OpenReplace return a status (0 or the
// failure code) and never throw.  Every other operation throws EInOutError.
// Failure codes follow the classic numbering: 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 32 in use by another open,
// 101 disk full, 206 name too long, 1000 + the system's error number
// otherwise; and the layer's own
// 103 (close of a file that is not open), 104 (read of a file not open for
// reading), 105 (write to a file not open for writing).
//
// Why an open failed, as a person reads it: failure_reason() after a failed
// open gives the system's error text ("Read-only file system", "Is a
// directory") or the layer's own ("not a regular file").
//
// A TextFile that is destroyed while open releases its file without
// passing its buffered bytes to the file: that is how an abandoned conversion
// lets go of its files.

#ifndef LEAFWRIGHT_CONVERSION_FILES_TEXT_FILE_H_
#define LEAFWRIGHT_CONVERSION_FILES_TEXT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "conversion/files/file_system.h"
#include "conversion/files/temporary_output.h"

namespace leafwright {

class Spool;

// The character NextChar yields at the end of a file's text.
constexpr char kEndMarker = 26;

// Cuts a text that was read whole where NextChar would have ended it: at its
// first byte 26, which never reaches an output.
inline void CutAtEndMarker(std::string* text) {
  std::size_t marker = text->find(kEndMarker);
  if (marker != std::string::npos) text->erase(marker);
}

// The layer's own failure codes.
constexpr int kNotOpen = 103;            // CloseText of a closed TextFile
constexpr int kNotOpenForReading = 104;  // NextChar or AtEnd
constexpr int kNotOpenForWriting = 105;  // WriteText or WriteLine
constexpr int kSharingConflict = 32;
// What an open for reading of a FIFO, a device or a socket fails with: it is
// not a file that may be read as a book's file.
constexpr int kNotARegularFile = 5;
// Why: the layer's own reason for it.
inline const std::string kNotARegularFileReason = "not a regular file";

// The message that the error box shows for a failure code (without the final
// period, which the error box adds): "File not found" for 2, "I/O error 32"
// for 32, and so on.
std::string InOutMessage(int code);

// Maps a C library errno value onto a failure code.
int FailureCodeFromErrno(int error_number);

// The C library's text for an errno value ("No such file or directory").
std::string SystemErrorText(int error_number);

// Why a file call failed with failure code `code`, for a message's second
// line: the system's text of system_error (errno on POSIX, GetLastError on
// Windows) when that is what gave the code, otherwise the system's text for
// what the code stands for ("Permission denied" for 5, "the file is in use"
// for 32).
std::string FailureReason(int code, int system_error = 0);

// The failure that every TextFile operation other than the opens throws.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

class TextFile {
 public:
  // The size of the blocks in which a file is read and written.
  static constexpr std::size_t kBufferSize = 64 * 1024;
  // The first block read after an open is smaller: a reader that looks only
  // at the start of a file (a page's link, say) reads no more than that.
  static constexpr std::size_t kFirstBlockSize = 16 * 1024;

  explicit TextFile(std::string name = std::string());
  ~TextFile();

  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  const std::string& name() const { return name_; }
  // Gives a closed TextFile another name.  Throws EInOutError(5) while open.
  void SetName(std::string name);

  bool IsOpen() const { return state_ != State::kClosed; }
  bool IsOpenForReading() const { return state_ == State::kReading; }
  bool IsOpenForWriting() const { return state_ == State::kWriting; }

  // Why the last open failed (see the file comment); empty after an open
  // that succeeded.
  const std::string& failure_reason() const { return failure_reason_; }
  // The bytes given to WriteText and WriteLine since the open for writing.
  std::uint64_t bytes_written() const { return bytes_written_; }

  // Opens the named file for reading, at its first byte.  A TextFile that is
  // open is closed first as CloseText does, so this also rewinds a file being
  // read.  Returns 0 or the failure code; on failure the TextFile is closed.
  int OpenRead();
  // Creates the named file, or empties it if it exists.  Returns as OpenRead.
  int OpenWrite();
  // Opens for writing a replacement of the named file (see the file comment).
  // The named file is not changed or created until CloseText.  Returns 0, or
  // the code of the failure that OpenWrite of the name would have met (32 when
  // the file is open elsewhere, 2 or 3 for a missing folder, 5 for a folder or
  // a file that may not be written, ...), or kNameTaken when a file that rule
  // may not replace stands at the name.
  int OpenReplace(const ReplaceRule& rule = ReplaceRule());
  // Opens for writing onto the spool's file, from its first byte: what is
  // written is read back through the spool after its Rewind.  Returns as
  // OpenWrite.
  int OpenWriteTo(Spool& spool);

  // The next character, or kEndMarker at the end of the text.
  char NextChar();
  // True exactly when the next NextChar would yield kEndMarker.
  bool AtEnd();
  // The characters up to the next LF, without that LF (a CR before it stays);
  // at the end of the text, what is left of it (empty once at the end).
  std::string ReadRawLine();

  // The characters that the next NextChar calls would yield, as far as the
  // buffer holds them: up to, not including, the next byte 26 or the end of
  // what is buffered.  Reads the next block when the buffer is used up.
  // Empty exactly when the text has ended (AtEnd is true).  The view stays
  // valid until the next call that reads, opens or closes.
  std::string_view BufferedText();
  // Moves past count characters of what BufferedText showed (past all of them
  // when count is larger).
  void Skip(std::size_t count);
  // Starts reading again at the file's first byte, as OpenRead of a file
  // being read does, but keeps the open file: when the buffer still holds
  // the first block, the file is not touched at all.
  void Rewind();

  void WriteText(std::string_view text);
  void WriteText(char c);
  // WriteText of text, then CR and LF.
  void WriteLine(std::string_view text);

  // Passes the buffered bytes to the file and closes it.  For a replacement
  // this is the moment the finished file is synced and moved over the name.
  // If the buffer cannot be passed, throws and stays open for writing.
  void CloseText();
  // Deletes the file of this name; the TextFile should be closed.
  void EraseText();

  // Abandons the TextFile: closes it without passing its buffered bytes on,
  // and removes the temporary file of a replacement.  No effect when closed.
  // Never throws.
  void Discard() noexcept;

 private:
  enum class State { kClosed, kReading, kWriting };

  template <typename Open>
  int OpenCommon(State state, Open open);
  FileStatus OpenForReading();
  FileStatus OpenForWriting();
  FileStatus OpenForReplacing();
  void Refill();
  void Flush();
  void StartWriteback();
  void Release() noexcept;

  std::string name_;
  std::string failure_reason_;
  std::uint64_t bytes_written_ = 0;
  State state_ = State::kClosed;
  FileHandle file_ = kNoFile;
  // For a replacement: the temporary file (which also holds the file being
  // replaced) and the final path, as file names are compared.
  TemporaryOutput temporary_;
  std::string target_path_;
  ReplaceRule rule_;
  std::unique_ptr<char[]> buffer_{new char[kBufferSize]};
  // Reading: the next unread byte; writing: the number of bytes waiting.
  std::size_t position_ = 0;
  // Reading: the number of valid bytes in the buffer.
  std::size_t fill_end_ = 0;
  // Reading: where the text ends within the buffer, the first byte 26 at or
  // after position_ or else fill_end_.  Set by Refill, so it counts only
  // while position_ < fill_end_.
  std::size_t text_end_ = 0;
  // Reading: the buffer holds the end marker that the end of the file gave.
  // Set by Refill, so it counts only while fill_end_ > 0.
  bool at_file_end_ = false;
  // Writing: blocks passed to the file since its writeback was last started.
  static constexpr std::size_t kWritebackBlocks = 16;
  std::size_t blocks_since_writeback_ = 0;
};

// Every byte of the file at path, a byte 26 included.  Throws EInOutError.
std::string ReadAllBytes(const std::string& path);

// Reads the characters up to and including the next `stop` and hands those
// before it to take, as std::string_view spans in order.  Returns true when
// `stop` was read; false when the text ended first, where the end marker is
// left unread as NextChar leaves it.
template <typename Take>
bool ReadThrough(TextFile& file, char stop, Take&& take) {
  for (std::string_view text = file.BufferedText(); !text.empty();
       text = file.BufferedText()) {
    std::size_t at = text.find(stop);
    if (at != std::string_view::npos) {
      take(text.substr(0, at));
      file.Skip(at + 1);
      return true;
    }
    take(text);
    file.Skip(text.size());
  }
  return false;
}

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_TEXT_FILE_H_
