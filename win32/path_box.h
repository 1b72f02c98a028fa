// A path box (Memo2, Memo1): a flat, read-only edit control of wrapped
// lines that shows a PathText (window/frame_view.h).  The path is shortened
// in the middle ("C:\Books\...\cover.html"), as little as the box's lines
// allow once the line below it has its lines; the whole path is the box's
// tooltip.

#ifndef LEAFWRIGHT_WIN32_PATH_BOX_H_
#define LEAFWRIGHT_WIN32_PATH_BOX_H_

#include <windows.h>

#include <string>

#include "window/frame_view.h"

namespace leafwright {

// The text that box shows for text at its present size and font: the path
// (shortened to fit), a line break and what stands below it.
std::wstring PathBoxText(HWND box, const PathText& text);

// How many lines of box's font its formatting rectangle shows whole (at
// least one), and how many lines text takes there.
int VisibleLines(HWND box);
int LinesOf(HWND box, const std::wstring& text);

}  // namespace leafwright

#endif  // LEAFWRIGHT_WIN32_PATH_BOX_H_
