// Output streams on Windows: WriteConsoleW where a stream is a console,
// UTF-8 bytes elsewhere.

#include "conversion/files/console.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "conversion/files/windows_text.h"

namespace leafwright {
namespace {

HANDLE StreamHandle(ConsoleStream stream) {
  return GetStdHandle(stream == ConsoleStream::kOutput ? STD_OUTPUT_HANDLE
                                                       : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         GetConsoleMode(handle, &mode) != 0;
}

// Lets the console read the escape sequences of the progress line (Windows
// 10 and later); an older console shows them as they are.
void AllowEscapeSequences(HANDLE handle) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode) != 0) {
    SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

}  // namespace

void WriteToConsole(ConsoleStream stream, std::string_view text) {
  HANDLE handle = StreamHandle(stream);
  if (IsConsole(handle)) {
    static const bool escapes_allowed = (AllowEscapeSequences(handle), true);
    (void)escapes_allowed;
    std::wstring wide = Utf8ToWide(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                  &written, nullptr);
    return;
  }
  // The bytes as they are, as on Linux: the C library's text mode would put
  // a "\r" before every "\n".  What it holds goes first.
  std::fflush(stream == ConsoleStream::kOutput ? stdout : stderr);
  DWORD written = 0;
  while (!text.empty() &&
         WriteFile(handle, text.data(),
                   static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20)),
                   &written, nullptr) &&
         written > 0) {
    text.remove_prefix(written);
  }
}

bool StandardErrorIsTerminal() {
  return IsConsole(StreamHandle(ConsoleStream::kError));
}

}  // namespace leafwright
