// A folder's names on Windows: FindFirstFileW over a path of any length,
// the names as UTF-8.

#include "conversion/files/folder_listing.h"

#include <windows.h>

#include <algorithm>

#include "conversion/files/windows_text.h"

namespace leafwright {

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern = WindowsPath(folder);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = WideToUtf8(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace leafwright
