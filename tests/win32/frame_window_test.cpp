// The Windows window as assistive technology reads it: each box's label
// stands just before it among the window's controls (where MSAA, and UI
// Automation through it, take a box's name from), and every control
// carries its name and description, as MSAA gives them.  Skipped where no
// window can be made; tests/win32/xdotool_win32_test.sh runs them on its
// X server.

#include "win32/frame_window.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "conversion/files/windows_text.h"
#include "tests/window/model_fakes.h"
#include "window/frame_layout.h"
#include "window/window_reporter.h"

namespace leafwright {
namespace testing {
namespace {

// The controls' ids, as the window gives them.
constexpr int kFirstControlId = 100;

std::string TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return WideToUtf8(text);
}

std::string ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return WideToUtf8(name);
}

// MSAA's object for a window's client area, from oleacc.dll (loaded
// here: its import library defines IIDs that libuuid defines too); null
// when there is none.
IAccessible* AccessibleOf(HWND window) {
  using Getter = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  static HMODULE library = LoadLibraryW(L"oleacc.dll");
  if (library == nullptr) return nullptr;
  const auto get = reinterpret_cast<Getter>(
      reinterpret_cast<void*>(GetProcAddress(library, "AccessibleObjectFromWindow")));
  IAccessible* accessible = nullptr;
  if (get == nullptr ||
      FAILED(get(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                 reinterpret_cast<void**>(&accessible)))) {
    return nullptr;
  }
  return accessible;
}

// The name MSAA reads for window, empty when none.
std::string AccessibleName(HWND window) {
  IAccessible* accessible = AccessibleOf(window);
  if (accessible == nullptr) return std::string();
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::string text;
  if (accessible->get_accName(self, &name) == S_OK && name != nullptr) {
    text = WideToUtf8(name);
  }
  SysFreeString(name);
  accessible->Release();
  return text;
}

// True when a name annotated on a control of parent is what MSAA reads.
bool HonoursAnnotations(HWND parent) {
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr,
                              CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                              reinterpret_cast<void**>(&services)))) {
    return false;
  }
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10,
                               parent, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
  services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT),
                           CHILDID_SELF, PROPID_ACC_NAME, L"probe");
  const bool honoured = AccessibleName(probe) == "probe";
  services->ClearHwndProps(probe, static_cast<DWORD>(OBJID_CLIENT),
                           CHILDID_SELF, &PROPID_ACC_NAME, 1);
  DestroyWindow(probe);
  services->Release();
  return honoured;
}

class FrameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    // Windows are made only on a desktop (under wine: an X server); the
    // window test runs these on one.
    if (!window.Create()) GTEST_SKIP() << "no desktop to make a window on";
  }
  void TearDown() override { OleUninitialize(); }

  HWND Control(ControlId id) const {
    return GetDlgItem(window.handle(),
                      kFirstControlId + static_cast<int>(id));
  }

  ScriptedDialogs dialogs;
  WindowReporter reporter{dialogs};
  FrameWindow window{GetModuleHandleW(nullptr), dialogs, reporter};
};

TEST_F(FrameWindowTest, EachBoxFollowsTheLabelThatNamesIt) {
  for (const ControlLayout& label : FrameControls()) {
    if (label.labels == nullptr) continue;
    SCOPED_TRACE(label.name);
    HWND box = nullptr;
    for (const ControlLayout& control : FrameControls()) {
      if (std::string(control.name) == label.labels) box = Control(control.id);
    }
    ASSERT_NE(box, nullptr);
    HWND before = GetWindow(box, GW_HWNDPREV);
    EXPECT_EQ(before, Control(label.id));
    EXPECT_EQ(ClassOf(before), "Static");
    EXPECT_EQ(TextOf(before), label.caption);
  }
}

TEST_F(FrameWindowTest, EveryControlHasItsNameAndDescription) {
  int annotated = 0;
  for (const ControlLayout& control : FrameControls()) {
    if (control.kind == ControlKind::kPanel) continue;
    SCOPED_TRACE(control.name);
    IAccessible* accessible = AccessibleOf(Control(control.id));
    ASSERT_NE(accessible, nullptr);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    BSTR description = nullptr;
    const bool named = accessible->get_accName(self, &name) == S_OK;
    const bool described =
        accessible->get_accDescription(self, &description) == S_OK;
    if (named && name != nullptr &&
        WideToUtf8(name) == control.accessible_name && described &&
        description != nullptr &&
        WideToUtf8(description) == control.description) {
      ++annotated;
    } else if (control.kind == ControlKind::kButton) {
      // A button's name is its caption, annotated or not.
      EXPECT_TRUE(named);
      EXPECT_EQ(name == nullptr ? std::string() : WideToUtf8(name),
                CaptionText(control.caption));
    }
    SysFreeString(name);
    SysFreeString(description);
    accessible->Release();
  }
  // Where the system honours annotations (a probe's name is read back as
  // annotated), every control carries them.
  if (HonoursAnnotations(window.handle())) {
    EXPECT_EQ(annotated, static_cast<int>(FrameControls().size()) - 1);
  } else {
    std::printf("This system does not read accessibility annotations back "
                "(as wine); the names come from the labels and captions.\n");
  }
}

}  // namespace
}  // namespace testing
}  // namespace leafwright
