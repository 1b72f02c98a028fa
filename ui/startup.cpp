#include "ui/startup.h"

#include <QApplication>
#include <QFileInfo>

#include "conversion/files/report.h"
#include "ui/text_bytes.h"

// The icon lives in the window library's resources; naming them here keeps
// the linker from leaving them out of the program.
static void LoadIconResources() { Q_INIT_RESOURCE(leafwright); }

namespace leafwright {

QIcon ApplicationIcon() {
  LoadIconResources();
  return QIcon(QStringLiteral(":/MAINICON"));
}

WindowProgram::WindowProgram(const std::string& program_path)
    : title_(DisplayText(ApplicationTitle(program_path))),
      settings_(QStringLiteral("Leafwright"), QStringLiteral("leafwright")),
      dialogs_(title_),
      reporter_(dialogs_),
      FrameForm(dialogs_, reporter_) {
  QApplication::setWindowIcon(ApplicationIcon());
  FrameForm.setWindowIcon(ApplicationIcon());
  FrameForm.UseSettings(&settings_);
}

void WindowProgram::SelectBookOf(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments[1].isEmpty()) return;
  // Made absolute as the open dialog would give it, links not resolved.
  FrameForm.SelectBook(QFileInfo(arguments[1]).absoluteFilePath());
}

}  // namespace leafwright
