// What the window remembers between runs, where Windows programs keep it:
// the registry, under HKEY_CURRENT_USER\Software\Leafwright.  A key's
// folder part ("dialogs/open_folder") is a registry key below that one, its
// last part the value's name; every value is a string (REG_SZ).

#ifndef LEAFWRIGHT_WIN32_REGISTRY_SETTINGS_H_
#define LEAFWRIGHT_WIN32_REGISTRY_SETTINGS_H_

#include <string>

#include "window/remembered_settings.h"

namespace leafwright {

class RegistrySettings : public RememberedSettings {
 public:
  // root: the key below HKEY_CURRENT_USER, "Software\\Leafwright".
  explicit RegistrySettings(std::wstring root = L"Software\\Leafwright");

  std::string Read(const std::string& key,
                   const std::string& fallback) override;
  void Write(const std::string& key, const std::string& value) override;

 private:
  std::wstring root_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WIN32_REGISTRY_SETTINGS_H_
