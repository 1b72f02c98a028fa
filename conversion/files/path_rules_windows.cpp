// Path rules on Windows: '\' and '/' separate; < > : " / \ | ? * and control
// characters cannot stand in a name, nor a dot or space at its end, nor a
// device name; names compare without regard to letter case.

#include "conversion/files/path_rules.h"

#include <windows.h>

#include "conversion/files/windows_text.h"

namespace leafwright {
namespace {

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigitOneToNine(char c) { return c >= '1' && c <= '9'; }

// True when the part of name before its first dot is a device name.
bool IsDeviceName(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  // Windows also ignores spaces before the extension: "NUL .txt".
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = AsciiUpper(c);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") {
    return true;
  }
  return stem.size() == 4 &&
         (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         IsDigitOneToNine(stem[3]);
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

char PreferredSeparator() { return '\\'; }

bool IsAbsolutePath(std::string_view path) {
  if (!path.empty() && IsPathSeparator(path[0])) return true;
  return path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2]) &&
         ((path[0] >= 'A' && path[0] <= 'Z') ||
          (path[0] >= 'a' && path[0] <= 'z'));
}

std::string FileNameKey(std::string_view name) {
  std::wstring wide = Utf8ToWide(name);
  if (!wide.empty()) {
    // The file system's own case mapping (an upper-case table).
    int size = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE,
                             wide.data(), static_cast<int>(wide.size()),
                             wide.data(), static_cast<int>(wide.size()),
                             nullptr, nullptr, 0);
    if (size > 0) return WideToUtf8(wide);
  }
  std::string key(name);
  for (char& c : key) c = AsciiUpper(c);
  return key;
}

std::string HoldableFileName(std::string name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    name.pop_back();
  }
  if (IsDeviceName(name)) {
    std::size_t dot = name.find('.');
    name.insert(dot == std::string::npos ? name.size() : dot, "_");
  }
  return name;
}

}  // namespace leafwright
