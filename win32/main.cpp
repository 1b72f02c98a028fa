// Leafwright on Windows: the window program, leafwright.exe.
//
// Start-up: COM for the system's dialogs, the common controls, the one
// window FrameForm over its model with the remembered settings of the
// registry; "leafwright.exe BOOK" (and so Explorer's "Open with") selects
// BOOK at start.  The message loop runs until the window is closed, and the
// program then ends with exit status 0.  The boxes are captioned from the
// program file's name, as on Linux ("Leafwright").

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/windows_text.h"
#include "win32/frame_window.h"
#include "win32/registry_settings.h"
#include "win32/win32_frame_dialogs.h"
#include "window/window_reporter.h"

namespace {

// The program's arguments as Windows gives them, in UTF-8.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) {
    arguments.push_back(leafwright::WideToUtf8(wide[i]));
  }
  LocalFree(wide);
  return arguments;
}

std::string ProgramPath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(),
                                 static_cast<DWORD>(path.size())));
  return leafwright::WideToUtf8(path);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  // An interrupted conversion leaves no temporary file behind.
  leafwright::InstallInterruptCleanup();
  // The system's file dialogs and Explorer's "show in folder" are COM
  // objects of this thread.
  if (FAILED(OleInitialize(nullptr))) return 1;
  INITCOMMONCONTROLSEX controls = {sizeof controls,
                                   ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                       ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  int status = 0;
  {
    leafwright::Win32FrameDialogs dialogs(
        leafwright::BoxCaption(ProgramPath()));
    leafwright::WindowReporter reporter(dialogs);
    leafwright::RegistrySettings settings;
    leafwright::FrameWindow window(instance, dialogs, reporter);
    if (!window.Create()) {
      status = 1;
    } else {
      leafwright::FrameModel& model = window.model();
      model.Start();
      model.UseSettings(&settings);
      const std::vector<std::string> arguments = Arguments();
      if (arguments.size() >= 2) model.StartWith(arguments[1]);
      window.Show(show_command);
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!window.TakeDialogKey(&message)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
      }
    }
  }
  OleUninitialize();
  return status;
}
