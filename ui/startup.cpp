#include "ui/startup.h"

#include <QApplication>

#include "conversion/files/report.h"
#include "ui/text_bytes.h"

// The icon lives in the window library's resources; naming them here keeps
// the linker from leaving them out of the program.
static void LoadIconResources() { Q_INIT_RESOURCE(leafwright); }

namespace leafwright {
namespace {

// The application title with its first letter a capital: program files are
// named in lower case here ("leafwright"), and the boxes are captioned as
// the window is ("Leafwright").
QString CaptionOf(const std::string& program_path) {
  QString title = DisplayText(ApplicationTitle(program_path));
  if (!title.isEmpty()) title[0] = title[0].toUpper();
  return title;
}

}  // namespace

QIcon ApplicationIcon() {
  LoadIconResources();
  return QIcon(QStringLiteral(":/MAINICON"));
}

WindowProgram::WindowProgram(const std::string& program_path)
    : title_(CaptionOf(program_path)),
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
