#include "win32/win32_frame_dialogs.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <shellapi.h>

#include <utility>
#include <vector>

#include "conversion/files/windows_text.h"
#include "win32/dialog_filters.h"

// commdlg.h names the ANSI or W function by these; here they are the
// dialogs' own methods.
#undef GetOpenFileName
#undef GetSaveFileName

namespace leafwright {
namespace {

// A COM interface pointer released when it goes.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  Interface** out() { return &pointer_; }
  void** out_void() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

// A string the shell allocated, freed when it goes.
class ShellString {
 public:
  ~ShellString() { CoTaskMemFree(text_); }
  PWSTR* out() { return &text_; }
  const wchar_t* get() const { return text_; }

 private:
  PWSTR text_ = nullptr;
};

// The folder part of path (up to its last separator); empty when it has
// none.
std::string FolderOf(const std::string& path) {
  const auto end = path.find_last_of("/\\");
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

std::string LeafOf(const std::string& path) {
  const auto end = path.find_last_of("/\\");
  return end == std::string::npos ? path : path.substr(end + 1);
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opens dialog in folder, when folder exists; the system's choice
// otherwise.
void OpenInFolder(IFileDialog* dialog, const std::string& folder) {
  if (folder.empty()) return;
  const std::wstring wide = Utf8ToWide(folder);
  if (!IsFolder(wide)) return;
  ComPtr<IShellItem> item;
  if (SUCCEEDED(SHCreateItemFromParsingName(wide.c_str(), nullptr,
                                            IID_IShellItem, item.out_void()))) {
    dialog->SetFolder(item.get());
  }
}

// Applies state's settings to dialog before it runs.
void ApplySettings(const FileDialogState& state, IFileDialog* dialog) {
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST;
  if (state.must_exist) options |= FOS_FILEMUSTEXIST;
  if (state.confirm_overwrite) {
    options |= FOS_OVERWRITEPROMPT;
  } else {
    options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT);
  }
  dialog->SetOptions(options);

  std::vector<std::wstring> names;
  std::vector<std::wstring> specs;
  for (const FileFilter& filter : state.filters) {
    names.push_back(Utf8ToWide(filter.description));
    specs.push_back(Utf8ToWide(WindowsFilterPatterns(filter.patterns)));
  }
  std::vector<COMDLG_FILTERSPEC> filters;
  for (std::size_t i = 0; i < names.size(); ++i) {
    filters.push_back({names[i].c_str(), specs[i].c_str()});
  }
  if (!filters.empty()) {
    dialog->SetFileTypes(static_cast<UINT>(filters.size()), filters.data());
    if (state.filter_index >= 0 &&
        state.filter_index < static_cast<int>(filters.size())) {
      dialog->SetFileTypeIndex(static_cast<UINT>(state.filter_index) + 1);
    }
  }
  if (!state.default_suffix.empty()) {
    dialog->SetDefaultExtension(Utf8ToWide(state.default_suffix).c_str());
  }
  // The name's own folder, else the state's folder.
  const std::string folder = FolderOf(state.file_name);
  OpenInFolder(dialog, folder.empty() ? state.directory : folder);
  if (!state.file_name.empty()) {
    dialog->SetFileName(Utf8ToWide(LeafOf(state.file_name)).c_str());
  }
}

// Keeps what stood in a file dialog's name box when the user confirmed it
// (the dialog forgets it once it is closed).
class TypedNameKeeper : public IFileDialogEvents {
 public:
  const std::wstring& typed() const { return typed_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown || id == IID_IFileDialogEvents) {
      *object = static_cast<IFileDialogEvents*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the stack for as long as the dialog runs.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* dialog) override {
    ShellString name;
    if (SUCCEEDED(dialog->GetFileName(name.out())) && name.get() != nullptr) {
      typed_ = name.get();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*,
                                             IShellItem*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnShareViolation(
      IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*,
                                        FDE_OVERWRITE_RESPONSE*) override {
    return S_OK;
  }

 private:
  std::wstring typed_;
};

// Runs a file dialog of class dialog_class as state describes it; see
// FrameDialogs.
bool RunFileDialog(REFCLSID dialog_class, FileDialogState& state) {
  ComPtr<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(dialog_class, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileDialog, dialog.out_void()))) {
    return false;
  }
  ApplySettings(state, dialog.get());
  TypedNameKeeper keeper;
  DWORD cookie = 0;
  const bool advised = SUCCEEDED(dialog->Advise(&keeper, &cookie));
  const bool shown = SUCCEEDED(dialog->Show(GetActiveWindow()));
  if (advised) dialog->Unadvise(cookie);
  if (!shown) return false;  // cancelled
  ComPtr<IShellItem> result;
  if (FAILED(dialog->GetResult(result.out()))) return false;
  ShellString path;
  if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, path.out()))) {
    return false;
  }
  UINT type = 1;
  dialog->GetFileTypeIndex(&type);
  state.file_name =
      NameAsTyped(WideToUtf8(path.get()), WideToUtf8(keeper.typed()));
  state.filter_index = type > 0 ? static_cast<int>(type) - 1 : 0;
  return true;
}

// One task dialog.  Returns the id of the button that closed it (IDCANCEL
// for Esc).
struct Box {
  std::wstring instruction;
  std::wstring content;
  // Shown when the user opens "Details" (the pages that were missing, the
  // system's reason); empty: none.
  std::wstring details;
  PCWSTR icon = nullptr;
  TASKDIALOG_COMMON_BUTTON_FLAGS buttons = TDCBF_OK_BUTTON;
  int default_button = IDOK;
  std::vector<TASKDIALOG_BUTTON> custom;
};

// Centres a task dialog over the window it belongs to, once it is created
// (where the system leaves it elsewhere).
HRESULT CALLBACK CentreOverOwner(HWND dialog, UINT notification, WPARAM,
                                 LPARAM, LONG_PTR owner_data) {
  HWND owner = reinterpret_cast<HWND>(owner_data);
  if (notification != TDN_CREATED || owner == nullptr) return S_OK;
  RECT over = {};
  RECT self = {};
  GetWindowRect(owner, &over);
  GetWindowRect(dialog, &self);
  const int width = self.right - self.left;
  const int height = self.bottom - self.top;
  SetWindowPos(dialog, nullptr, over.left + (over.right - over.left - width) / 2,
               over.top + (over.bottom - over.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return S_OK;
}

int Run(const std::wstring& title, const Box& box) {
  TASKDIALOGCONFIG config = {};
  config.cbSize = sizeof config;
  config.hwndParent = GetActiveWindow();
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = box.buttons;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = box.icon;
  config.pszMainInstruction = box.instruction.c_str();
  config.pszContent = box.content.empty() ? nullptr : box.content.c_str();
  if (!box.details.empty()) {
    config.pszExpandedInformation = box.details.c_str();
    config.pszCollapsedControlText = L"Details";
    config.pszExpandedControlText = L"Hide details";
  }
  config.cButtons = static_cast<UINT>(box.custom.size());
  config.pButtons = box.custom.empty() ? nullptr : box.custom.data();
  config.nDefaultButton = box.default_button;
  config.pfCallback = CentreOverOwner;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(config.hwndParent);
  int pressed = IDCANCEL;
  if (SUCCEEDED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) {
    return pressed;
  }
  // No task dialog to be had: a message box with the reason as its second
  // paragraph.
  std::wstring text = box.instruction;
  if (!box.content.empty()) text += L"\n\n" + box.content;
  if (!box.details.empty()) text += L"\n\n" + box.details;
  UINT type = box.buttons & TDCBF_YES_BUTTON ? MB_YESNO | MB_DEFBUTTON2 : MB_OK;
  if (box.icon == TD_ERROR_ICON) type |= MB_ICONERROR;
  if (box.icon == TD_WARNING_ICON) type |= MB_ICONWARNING;
  if (box.icon == TD_INFORMATION_ICON) type |= MB_ICONINFORMATION;
  return MessageBoxW(config.hwndParent, text.c_str(), title.c_str(), type);
}

// The first line of text and the lines after it.
std::pair<std::string, std::string> SplitLines(const std::string& text) {
  const auto end = text.find('\n');
  if (end == std::string::npos) return {text, std::string()};
  return {text.substr(0, end), text.substr(end + 1)};
}

constexpr int kOpenButton = 100;
constexpr int kShowInFolderButton = 101;

// Opens path with the program Windows has for it (for a book: the default
// browser); false with Windows' reason when nothing did.
bool OpenWithDefaultProgram(const std::wstring& path, std::string* reason) {
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
      GetActiveWindow(), nullptr, path.c_str(), nullptr, nullptr,
      SW_SHOWNORMAL));
  if (result > 32) return true;
  *reason = WindowsErrorText(GetLastError());
  return false;
}

// Opens an Explorer window on path's folder with path selected.
bool ShowSelectedInExplorer(const std::wstring& path, std::string* reason) {
  PIDLIST_ABSOLUTE item = ILCreateFromPathW(path.c_str());
  if (item == nullptr) {
    *reason = WindowsErrorText(GetLastError());
    return false;
  }
  const HRESULT result = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
  ILFree(item);
  if (SUCCEEDED(result)) return true;
  *reason = WindowsErrorText(static_cast<unsigned long>(result));
  return false;
}

}  // namespace

Win32FrameDialogs::Win32FrameDialogs(std::string application_title)
    : application_title_(std::move(application_title)) {}

bool Win32FrameDialogs::GetOpenFileName(FileDialogState& state) {
  return RunFileDialog(CLSID_FileOpenDialog, state);
}

bool Win32FrameDialogs::GetSaveFileName(FileDialogState& state) {
  return RunFileDialog(CLSID_FileSaveDialog, state);
}

void Win32FrameDialogs::ShowMessage(const std::string& text,
                                    const std::string& reason) {
  ShowBox(text, reason, nullptr);
}

void Win32FrameDialogs::ShowFatalMessage(const std::string& text,
                                         const std::string& reason) {
  ShowBox(text, reason, TD_ERROR_ICON);
}

void Win32FrameDialogs::ShowSuccess(const std::string& text,
                                    const std::string& book_path,
                                    const std::string& details) {
  const auto [first, reason] = SplitLines(text);
  Box box;
  box.instruction = Utf8ToWide(first);
  box.content = Utf8ToWide(reason);
  box.details = Utf8ToWide(details);
  box.icon = TD_INFORMATION_ICON;
  const std::wstring show_in_folder = Utf8ToWide(kShowInFolderCaption);
  box.custom = {{kOpenButton, L"&Open"},
                {kShowInFolderButton, show_in_folder.c_str()}};
  const std::wstring title = Utf8ToWide(application_title_);
  int pressed = Run(title, box);
  const std::wstring path = WindowsPath(book_path);
  // What nothing could open is said in plain words, with the book's path,
  // and Windows' reason as the details.
  const auto say_nothing_opened = [&](const std::string& words,
                                      const std::string& why) {
    Box nothing;
    nothing.instruction = Utf8ToWide(words);
    nothing.content = Utf8ToWide(book_path);
    nothing.details = Utf8ToWide(why);
    nothing.icon = TD_WARNING_ICON;
    // The folder may still be shown where the book could not be opened.
    if (words == kNoProgramForBook) {
      nothing.custom = {{kShowInFolderButton, show_in_folder.c_str()}};
    }
    return Run(title, nothing);
  };
  std::string why;
  if (pressed == kOpenButton) {
    if (OpenWithDefaultProgram(path, &why)) return;
    pressed = say_nothing_opened(kNoProgramForBook, why);
  }
  if (pressed != kShowInFolderButton) return;
  if (ShowSelectedInExplorer(path, &why)) return;
  say_nothing_opened(kNoProgramForFolder, why);
}

bool Win32FrameDialogs::Ask(const std::string& question,
                            const std::string& detail) {
  Box box;
  box.instruction = Utf8ToWide(question);
  box.content = Utf8ToWide(detail);
  box.icon = TD_WARNING_ICON;
  box.buttons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
  box.default_button = IDNO;
  return Run(Utf8ToWide(application_title_), box) == IDYES;
}

void Win32FrameDialogs::ShowErrorBox(const std::string& text) {
  ShowBox(text, std::string(), TD_ERROR_ICON);
}

void Win32FrameDialogs::ShowBox(const std::string& text,
                                const std::string& reason, const wchar_t* icon) {
  Box box;
  box.instruction = Utf8ToWide(text);
  box.content = Utf8ToWide(reason);
  box.icon = icon;
  Run(Utf8ToWide(application_title_), box);
}

}  // namespace leafwright
