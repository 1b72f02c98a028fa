// Placing a window at the centre of the screen it is on.

#ifndef LEAFWRIGHT_UI_CENTRE_ON_SCREEN_H_
#define LEAFWRIGHT_UI_CENTRE_ON_SCREEN_H_

#include <QScreen>
#include <QWidget>

namespace leafwright {

// Centres the window with its frame, as far as the frame is known yet (before
// the window is first shown, only its client area is).
inline void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->screen();
  if (screen == nullptr) return;
  // A window's position is that of its frame.
  QRect centred = window->frameGeometry();
  centred.moveCenter(screen->geometry().center());
  window->move(centred.topLeft());
}

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_CENTRE_ON_SCREEN_H_
