/*
 * Fits a path and the text below it into an edit control by measuring wrapped lines. PathBoxText
 * reserves lines for the lower text first, then searches for the longest middle-shortened path
 * that fits in the rest. Measurements use the box's current font and formatting rectangle, so a
 * result holds only until either changes.
 */
#include "win32/path_box.h"

#include <algorithm>

#include "conversion/files/windows_text.h"

namespace leafwright {
namespace {

// A device context with box's font selected, released when it goes.
class BoxContext {
 public:
  explicit BoxContext(HWND box)
      : box_(box),
        context_(GetDC(box)),
        old_font_(SelectObject(context_, reinterpret_cast<HFONT>(
                                              SendMessageW(box, WM_GETFONT, 0, 0)))) {}
  ~BoxContext() {
    SelectObject(context_, old_font_);
    ReleaseDC(box_, context_);
  }
  HDC get() const { return context_; }

 private:
  HWND box_;
  HDC context_;
  HGDIOBJ old_font_;
};

RECT FormattingRect(HWND box) {
  RECT rect = {};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
  return rect;
}

int LineHeight(HDC context) {
  TEXTMETRICW metrics = {};
  GetTextMetricsW(context, &metrics);
  return std::max<int>(1, metrics.tmHeight);
}

// '\n' as the edit control breaks lines: "\r\n".
std::wstring EditLines(const std::string& text) {
  std::wstring lines;
  for (wchar_t c : Utf8ToWide(text)) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  return lines;
}

// text with its middle left out so that `keep` characters stay, and an
// ellipsis in their place; never cut inside a surrogate pair.
std::wstring ShortenedInMiddle(const std::wstring& text, std::size_t keep) {
  // An odd keep gives the front the extra character: of 10 characters with keep 5, the first 3 and
  // the last 2 stay.
  std::size_t front = keep - keep / 2;
  std::size_t back = text.size() - keep / 2;
  if (front > 0 && IS_HIGH_SURROGATE(text[front - 1])) --front;
  if (back < text.size() && IS_LOW_SURROGATE(text[back])) ++back;
  return text.substr(0, front) + L"\u2026" + text.substr(back);
}

}  // namespace

int VisibleLines(HWND box) {
  BoxContext context(box);
  const RECT rect = FormattingRect(box);
  return std::max<int>(1, (rect.bottom - rect.top) / LineHeight(context.get()));
}

int LinesOf(HWND box, const std::wstring& text) {
  if (text.empty()) return 0;
  BoxContext context(box);
  RECT rect = FormattingRect(box);
  // DrawTextW only measures here, moving the bottom down to the wrapped text's height; DT_NOPREFIX
  // makes an & in a path count as a character.
  rect.bottom = rect.top;
  DrawTextW(context.get(), text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
  return std::max<int>(1, (rect.bottom - rect.top + LineHeight(context.get()) - 1) /
                              LineHeight(context.get()));
}

std::wstring PathBoxText(HWND box, const PathText& text) {
  const std::wstring below = EditLines(text.below);
  std::wstring path = Utf8ToWide(text.path);
  if (path.empty()) return below;
  // The path gets one line even where the text below fills the box.
  const int room = std::max(1, VisibleLines(box) - LinesOf(box, below));
  if (LinesOf(box, path) > room) {
    // The most characters that still fit, found by halving.
    std::size_t fits = 0;
    std::size_t too_many = path.size();
    // A cut to fits characters is known to fit, unless fits is still 0; too_many is known not to.
    // For 40 characters the first try is 20, then 30 or 10. If no try fits, only the ellipsis
    // remains.
    while (too_many - fits > 1) {
      const std::size_t keep = fits + (too_many - fits) / 2;
      if (LinesOf(box, ShortenedInMiddle(path, keep)) <= room) {
        fits = keep;
      } else {
        too_many = keep;
      }
    }
    path = ShortenedInMiddle(path, fits);
  }
  return below.empty() ? path : path + L"\r\n" + below;
}

}  // namespace leafwright
