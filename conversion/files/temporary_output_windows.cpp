// Creating, putting in place and abandoning an output's temporary file on
// Windows: a hidden file in the output's folder, flushed, then moved over
// the output's name in one step.

#include "conversion/files/temporary_output.h"

#include <windows.h>

#include <cerrno>

#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/path_rules.h"
#include "conversion/files/text_file.h"
#include "conversion/files/windows_text.h"

namespace leafwright {
namespace {

// How often a fresh hidden name is drawn before giving up.
constexpr int kNameAttempts = 100;

FileStatus FromError(DWORD error) {
  int code = FailureCodeFromWindowsError(error);
  return FileStatus{code, FailureReason(code, static_cast<int>(error))};
}

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// The refusal of a file that the output's rule may not replace.
FileStatus NameTaken() { return FileStatus{kNameTaken, SystemErrorText(EEXIST)}; }

// A handle of the temporary that the interrupt handler may use to delete
// it, or kNoFile.
FileHandle DeletingHandle(HANDLE file) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy,
                       0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return kNoFile;
  }
  return reinterpret_cast<FileHandle>(copy);
}

// Marks the file to be deleted when its last handle closes (delete), or
// takes that mark back.
bool MarkForDeletion(HANDLE file, bool delete_it) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = delete_it ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// Makes the finished file an ordinary one: the temporary was hidden.
bool Unhide(HANDLE file) {
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(file, FileBasicInfo, &basic,
                                    sizeof basic) != 0;
}

}  // namespace

bool IdentifyFile(const std::string& path, FileIdentity* identity) {
  FileInfo info;
  if (!Files().Inspect(path, &info).ok()) return false;
  *identity = FileIdentity{info.volume, info.index};
  return true;
}

// Windows has no unnamed files: every temporary is named.
void SetNamedTemporariesOnly(bool) {}

FileStatus TemporaryOutput::Create(const std::string& target, unsigned,
                                   FileHandle* file) {
  *file = kNoFile;
  FileHandle held = held_;
  held_ = kNoFile;  // kept over the Abandon of an earlier temporary
  Abandon();
  held_ = held;
  target_ = target;
  FileStatus status = CreateNamed(file);
  if (!status.ok()) {
    held_ = kNoFile;
    Abandon();
    held_ = held;
    return status;
  }
  active_ = true;
  return status;
}

FileStatus TemporaryOutput::CreateNamed(FileHandle* file) {
  std::string folder = target_.substr(0, LastComponentStart(target_));
  if (folder.empty()) folder = ".\\";
  // The file is recorded before the interrupt handler can see it unrecorded.
  CleanupSignalsBlocked blocked;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = folder + WideToUtf8(FreshHiddenName(L".leafwright-"));
    // Others may not open it; it may be renamed and deleted while open.
    HANDLE handle = CreateFileW(WindowsPath(path).c_str(),
                                GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return FromError(error);
    }
    hidden_name_ = path;
    // However the process ends before Commit, even killed, the system
    // deletes the file when the process's handles close.
    MarkForDeletion(handle, true);
    folder_ = DeletingHandle(handle);
    slot_ = RecordTemporary(kNoFile, folder_, path.c_str());
    *file = reinterpret_cast<FileHandle>(handle);
    if (slot_ < 0) return FromError(ERROR_TOO_MANY_OPEN_FILES);
    unnamed_ = false;
    return FileStatus{};
  }
  return FromError(ERROR_FILE_EXISTS);
}

void TemporaryOutput::Hold(FileHandle old_file) {
  CloseHeld();
  held_ = old_file;
}

void TemporaryOutput::CloseHeld() noexcept {
  if (held_ != kNoFile) CloseHandle(Handle(held_));
  held_ = kNoFile;
}

FileStatus TemporaryOutput::Commit(FileHandle file, const ReplaceRule& rule) {
  FileStatus flushed = Files().Sync(file);  // FlushFileBuffers
  if (!flushed.ok()) return flushed;
  if (!Unhide(Handle(file))) return FromError(GetLastError());
  // The move and the record's update are one step for the interrupt
  // handler.
  CleanupSignalsBlocked blocked;
  // An open file cannot be replaced, the program's own hold included.
  CloseHeld();
  bool replace = rule.kind == ReplaceRule::Kind::kAnyFile;
  if (rule.kind == ReplaceRule::Kind::kThisFile) {
    // What stands at the name now, just before the move: replaced only when
    // it is the file the rule names; a free name is taken without replacing.
    FileIdentity standing;
    if (IdentifyFile(target_, &standing)) {
      if (!rule.Replaces(standing)) return NameTaken();
      replace = true;
    }
  }
  if (!MarkForDeletion(Handle(file), false)) return FromError(GetLastError());
  DWORD flags = MOVEFILE_WRITE_THROUGH;
  if (replace) flags |= MOVEFILE_REPLACE_EXISTING;
  if (!MoveFileExW(WindowsPath(hidden_name_).c_str(),
                   WindowsPath(target_).c_str(), flags)) {
    DWORD error = GetLastError();
    // Without MOVEFILE_REPLACE_EXISTING the move fails when a file stands at
    // the name: that file stays as it is.
    if (!replace &&
        (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
      return NameTaken();
    }
    return FromError(error);
  }
  hidden_name_.clear();
  Abandon();
  return FileStatus{};
}

void TemporaryOutput::Abandon() noexcept {
  ForgetTemporary(slot_);
  slot_ = -1;
  if (!hidden_name_.empty()) {
    // The file may still be open through the caller's handle, which lets it
    // be deleted: it goes when that handle closes.
    DeleteFileW(WindowsPath(hidden_name_).c_str());
    hidden_name_.clear();
  }
  if (folder_ != kNoFile) CloseHandle(Handle(folder_));
  folder_ = kNoFile;
  CloseHeld();
  active_ = false;
  target_.clear();
  unnamed_ = false;
}

}  // namespace leafwright
