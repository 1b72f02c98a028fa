/*
 * Runs RegistrySettings against the real registry of the current user. The tests write through one
 * object, then read back through it, through a second object on the same root, or through Stored,
 * which goes around the class and so shows where a value really lies.
 */
#include "win32/registry_settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace leafwright {
namespace {

// A registry key of the test's own under HKEY_CURRENT_USER, deleted with
// everything below it before and after.
class RegistrySettingsTest : public testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // keys.
  RegistrySettingsTest()
      : root_(L"Software\\LeafwrightTest-" +
              std::to_wstring(GetCurrentProcessId())) {
    // Clears what an earlier process with the same id may have left behind; a missing key is no
    // problem, as the result is ignored.
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }
  ~RegistrySettingsTest() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }

  // The string value name of key below the root, read directly; "(none)"
  // when it is not there.
  std::wstring Stored(const std::wstring& key, const std::wstring& name) {
    wchar_t text[512] = {};
    // RegGetValueW counts in bytes, not characters. A value that does not fit, or is not REG_SZ,
    // also ends as "(none)".
    DWORD size = sizeof text;
    const std::wstring path = key.empty() ? root_ : root_ + L"\\" + key;
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(),
                     RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
      return L"(none)";
    }
    return text;
  }

  std::wstring root_;
};

TEST_F(RegistrySettingsTest, ReadsWhatItWroteAndTheFallbackForTheRest) {
  RegistrySettings settings(root_);
  EXPECT_EQ("false", settings.Read("book/complete", "false"));
  settings.Write("book/complete", "true");
  settings.Write("dialogs/open_folder", "C:\\Книги\\Маяк «1»");
  EXPECT_EQ("true", settings.Read("book/complete", "false"));
  EXPECT_EQ("C:\\Книги\\Маяк «1»", settings.Read("dialogs/open_folder", ""));
  EXPECT_EQ("none", settings.Read("dialogs/save_folder", "none"));
  // Another run of the program finds them.
  RegistrySettings next_run(root_);
  EXPECT_EQ("true", next_run.Read("book/complete", "false"));
}

TEST_F(RegistrySettingsTest, AKeysFolderIsARegistryKeyItsLastPartTheValue) {
  RegistrySettings settings(root_);
  settings.Write("dialogs/save_folder", "D:\\Books");
  settings.Write("plain", "value");
  EXPECT_EQ(L"D:\\Books", Stored(L"dialogs", L"save_folder"));
  EXPECT_EQ(L"value", Stored(L"", L"plain"));
}

TEST_F(RegistrySettingsTest, AValueLongerThanAFirstGuessIsReadWhole) {
  RegistrySettings settings(root_);
  // 5003 characters in all, so a read into a small fixed buffer would fail or be cut short.
  const std::string long_path = "C:\\" + std::string(5000, 'x');
  settings.Write("dialogs/open_folder", long_path);
  EXPECT_EQ(long_path, settings.Read("dialogs/open_folder", ""));
}

TEST_F(RegistrySettingsTest, AValueOfAnotherTypeIsTheFallback) {
  // Written past the class, since the value must be a number where Read expects text.
  const std::wstring key = root_ + L"\\book";
  const DWORD number = 1;
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"complete",
                            REG_DWORD, &number, sizeof number));
  RegistrySettings settings(root_);
  EXPECT_EQ("false", settings.Read("book/complete", "false"));
}

}  // namespace
}  // namespace leafwright
