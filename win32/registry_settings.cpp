#include "win32/registry_settings.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "conversion/files/windows_text.h"

namespace leafwright {
namespace {

struct RegistryName {
  std::wstring key;
  std::wstring value;
};

// "dialogs/open_folder" below root: key root\dialogs, value open_folder.
RegistryName NameOf(const std::wstring& root, const std::string& key) {
  const std::wstring wide = Utf8ToWide(key);
  const auto last = wide.find_last_of(L"/\\");
  if (last == std::wstring::npos) return {root, wide};
  std::wstring folder = wide.substr(0, last);
  for (wchar_t& c : folder) {
    if (c == L'/') c = L'\\';
  }
  return {root + L"\\" + folder, wide.substr(last + 1)};
}

}  // namespace

RegistrySettings::RegistrySettings(std::wstring root) : root_(std::move(root)) {}

std::string RegistrySettings::Read(const std::string& key,
                                   const std::string& fallback) {
  const RegistryName name = NameOf(root_, key);
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, name.key.c_str(), name.value.c_str(),
                   RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return fallback;
  }
  // The value may grow between the two calls: read until it fits.
  std::vector<wchar_t> text;
  LSTATUS status;
  do {
    text.resize(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(HKEY_CURRENT_USER, name.key.c_str(),
                          name.value.c_str(), RRF_RT_REG_SZ, nullptr,
                          text.data(), &size);
  } while (status == ERROR_MORE_DATA);
  if (status != ERROR_SUCCESS) return fallback;
  return WideToUtf8(text.data());
}

void RegistrySettings::Write(const std::string& key, const std::string& value) {
  const RegistryName name = NameOf(root_, key);
  const std::wstring text = Utf8ToWide(value);
  // Nothing to do about a registry that refuses: the setting is then not
  // remembered, as a read-only settings file would leave it.
  RegSetKeyValueW(HKEY_CURRENT_USER, name.key.c_str(), name.value.c_str(),
                  REG_SZ, text.c_str(),
                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace leafwright
