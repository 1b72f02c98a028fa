#include "ui/startup.h"

#include <QApplication>

#include "ui/text_bytes.h"
#include "window/frame_dialogs.h"

// The icon lives in the window library's resources; naming them here keeps
// the linker from leaving them out of the program.
static void LoadIconResources() { Q_INIT_RESOURCE(leafwright); }

namespace leafwright {

QIcon ApplicationIcon() {
  LoadIconResources();
  return QIcon(QStringLiteral(":/MAINICON"));
}

WindowProgram::WindowProgram(const std::string& program_path)
    : title_(DisplayText(BoxCaption(program_path))),
      settings_(QStringLiteral("Leafwright"), QStringLiteral("leafwright")),
      dialogs_(title_),
      reporter_(dialogs_),
      FrameForm(dialogs_, reporter_) {
  QApplication::setWindowIcon(ApplicationIcon());
  FrameForm.setWindowIcon(ApplicationIcon());
  FrameForm.UseSettings(&settings_);
}

void WindowProgram::SelectBookOf(const QStringList& arguments) {
  if (arguments.size() < 2) return;
  FrameForm.Model().StartWith(PathBytes(arguments[1]));
}

}  // namespace leafwright
