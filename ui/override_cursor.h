// A mouse pointer shape that holds for the whole application while an
// OverrideCursor object lives, and gives way to the one before it when the
// object goes, however the scope is left.

#ifndef LEAFWRIGHT_UI_OVERRIDE_CURSOR_H_
#define LEAFWRIGHT_UI_OVERRIDE_CURSOR_H_

#include <QGuiApplication>

namespace leafwright {

class OverrideCursor {
 public:
  explicit OverrideCursor(Qt::CursorShape shape) {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  }
  ~OverrideCursor() { QGuiApplication::restoreOverrideCursor(); }

  OverrideCursor(const OverrideCursor&) = delete;
  OverrideCursor& operator=(const OverrideCursor&) = delete;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_OVERRIDE_CURSOR_H_
