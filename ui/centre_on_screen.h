// Placing a window at the centre of the screen it is on, and keeping it there
// when the screen is smaller than the window.

#ifndef LEAFWRIGHT_UI_CENTRE_ON_SCREEN_H_
#define LEAFWRIGHT_UI_CENTRE_ON_SCREEN_H_

#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <algorithm>

namespace leafwright {

// Where a frame of frame_size goes: centred on the screen, then moved into
// the screen's available area (what panels and docks leave free) as far as
// it goes.  A frame that fits stays wholly inside; one that is wider or
// higher has its left or top edge at the area's, so that its title bar and
// its top-left corner stay on the screen.
inline QPoint CentredPosition(const QSize& frame_size, const QRect& screen,
                              const QRect& available) {
  QRect frame(QPoint(0, 0), frame_size);
  frame.moveCenter(screen.center());
  const int x = std::max(
      available.left(),
      std::min(frame.left(), available.right() + 1 - frame_size.width()));
  const int y = std::max(
      available.top(),
      std::min(frame.top(), available.bottom() + 1 - frame_size.height()));
  return QPoint(x, y);
}

// Centres the window with its frame, as far as the frame is known yet (before
// the window is first shown, only its client area is).
inline void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (screen == nullptr) return;
  // A window's position is that of its frame.
  window->move(CentredPosition(window->frameGeometry().size(),
                               screen->geometry(),
                               screen->availableGeometry()));
}

// The largest client area that, with the window's frame as far as it is
// known, fits into the available area of the window's screen; an empty size
// when the window has no screen.
inline QSize RoomOnScreen(const QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return QSize();
  const QSize frame = window->frameGeometry().size() - window->size();
  return screen->availableGeometry().size() - frame;
}

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_CENTRE_ON_SCREEN_H_
