// The temporary file that becomes an output only when its conversion
// succeeds.
//
// The temporary stands in the output's folder, so that putting it in place is
// a rename within one file system.  Where the file system allows it, it is an
// unnamed file (O_TMPFILE): it has no name before Commit, so however the
// process ends before then, even by SIGKILL, nothing of it remains.  Commit
// links it under a fresh hidden name and renames that name over the output's,
// with the cleanup signals blocked in between.  Where the file system has no
// unnamed files, the temporary is a hidden file ".leafwright-XXXXXX",
// recorded for the signal handlers (interrupt_cleanup.h) and removed by
// Abandon.
//
// What may stand at the output's name when the temporary is put there is
// the caller's ReplaceRule: anything (replaced, as cp does), nothing (the
// name is taken only while it is free, in one step that fails when a file
// has arrived meanwhile), or one file known by its identity (replaced only
// while that very file stands there).  A rule that refuses leaves the name
// and whatever stands there untouched, and the temporary in place until
// Abandon; Commit then returns kNameTaken.
//
// The folder is held open from Create on, so a hidden name is always removed
// from the folder it was made in, also when that folder has been renamed or
// moved meanwhile.  The output's name is the path that Create was given: an
// output whose folder has gone fails to be put in place ("File not found"),
// and its temporary vanishes.

#ifndef LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_
#define LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace leafwright {

// What Commit returns when the output's name holds a file that its rule may
// not replace (the classic code of "file exists").
constexpr int kNameTaken = 80;

// A file as the file system knows it, whatever name leads to it: its device
// and its number there.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};

// The identity of the file that path names, following symbolic links (a
// link that leads nowhere is itself the file); false when nothing stands
// there.
bool IdentifyFile(const std::string& path, FileIdentity* identity);

// Which file, if any, a finished output may take the place of.
struct ReplaceRule {
  enum class Kind {
    kAnyFile,   // whatever stands at the name is replaced, as cp does
    kNoFile,    // the name is taken only while nothing stands there
    kThisFile,  // only `file` is replaced; a name that is free is taken
  };
  Kind kind = Kind::kAnyFile;
  FileIdentity file;  // kThisFile only

  static ReplaceRule AnyFile() { return ReplaceRule(); }
  static ReplaceRule NoFile() { return ReplaceRule{Kind::kNoFile, {}}; }
  static ReplaceRule ThisFile(FileIdentity file) {
    return ReplaceRule{Kind::kThisFile, file};
  }
  // True when the rule lets the output take the place of the file `standing`.
  bool Replaces(const FileIdentity& standing) const {
    return kind == Kind::kAnyFile || (kind == Kind::kThisFile && standing == file);
  }
};

class TemporaryOutput {
 public:
  TemporaryOutput() = default;
  ~TemporaryOutput() { Abandon(); }
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  // Creates, in the folder of target, an empty temporary with the permission
  // bits mode.  Returns its descriptor, open for writing, which the caller
  // owns; or -1 with the failure code in *code.
  int Create(const std::string& target, mode_t mode, int* code);

  // True from a successful Create until Commit succeeds or Abandon.
  bool IsActive() const { return folder_fd_ >= 0; }

  // Syncs the file written through fd (the descriptor that Create returned)
  // and puts it in place under target's name, as far as rule lets it: a file
  // standing there that rule may not replace gives kNameTaken, and so does a
  // free name that another file takes at the same moment.  Returns 0 or the
  // failure code; after a failure the temporary stays until Abandon.
  int Commit(int fd, const ReplaceRule& rule = ReplaceRule());

  // Removes a named temporary and lets go of the folder.  The descriptor is
  // the caller's to close.  No effect when not active.
  void Abandon() noexcept;

 private:
  int CreateUnnamed(int* code);
  int CreateNamed(int* code);
  int LinkUnderHiddenName(int fd);
  int ReplaceTarget(int fd);
  int TakeFreeTarget(int fd);

  int folder_fd_ = -1;
  std::string target_;
  // The temporary's name in the folder while it has one.
  std::string hidden_name_;
  bool unnamed_ = false;
  int slot_ = -1;  // its place in the interrupt cleanup's record
};

// Makes every later Create use a named temporary, as on a file system
// without unnamed files.  For tests.
void SetNamedTemporariesOnly(bool named_only);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_
