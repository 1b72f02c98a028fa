#include "ui/qt_frame_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QShowEvent>
#include <QStandardPaths>
#include <utility>

#include "ui/centre_on_screen.h"
#include "ui/override_cursor.h"
#include "ui/text_bytes.h"

namespace leafwright {
namespace {

// The desktop's program that opens a file or a folder with what the user
// chose for it.
const char kOpener[] = "xdg-open";

// A message box that places itself at the centre of its screen once it knows
// its size.
class CentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    CentreOnScreen(this);
  }
};

// The index of the filter that a dialog reports as selected: it names it by
// its description alone, as it shows it, or in full.
int FilterIndex(const std::vector<FileFilter>& filters,
                const QString& selected) {
  const QStringList qt_filters = QtNameFilters(filters);
  for (int i = 0; i < qt_filters.size(); ++i) {
    if (selected == qt_filters[i] ||
        selected == DisplayText(filters[i].description).simplified()) {
      return i;
    }
  }
  return 0;
}

// The settings of `state` that a dialog has before it runs.
void ApplySettings(const FileDialogState& state, QFileDialog& dialog) {
  QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
  if (!state.confirm_overwrite) options |= QFileDialog::DontConfirmOverwrite;
  dialog.setOptions(options);
  dialog.setDefaultSuffix(DisplayText(state.default_suffix));
  if (state.match_case) dialog.setFilter(dialog.filter() | QDir::CaseSensitive);
  const QStringList filters = QtNameFilters(state.filters);
  dialog.setNameFilters(filters);
  if (state.filter_index >= 0 && state.filter_index < filters.size()) {
    dialog.selectNameFilter(filters[state.filter_index]);
  }
  // A folder that is gone leaves the platform's choice.
  const QString directory = DisplayText(state.directory);
  if (!directory.isEmpty() && QFileInfo(directory).isDir()) {
    dialog.setDirectory(directory);
  }
  if (!state.file_name.empty()) dialog.selectFile(DisplayText(state.file_name));
}

// Runs one file dialog as `state` describes it; see FrameDialogs.
bool RunFileDialog(QFileDialog::AcceptMode mode, FileDialogState& state) {
  QWidget* window = QApplication::activeWindow();
  QFileDialog dialog(window);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(state.must_exist ? QFileDialog::ExistingFile
                                      : QFileDialog::AnyFile);
  ApplySettings(state, dialog);

  OverrideCursor arrow(Qt::ArrowCursor);
  const int result = dialog.exec();
  // The dialog's own question ("replace?") may leave no window with the
  // keyboard; the window the dialog came from takes it back.
  if (window != nullptr) window->activateWindow();
  if (result != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  state.file_name = PathBytes(chosen.first());
  state.filter_index = FilterIndex(state.filters, dialog.selectedNameFilter());
  return true;
}

// A message box captioned title, with one OK button; see the header.
void ShowBox(const QString& title, QMessageBox::Icon icon, const QString& text,
             const QString& reason) {
  CentredMessageBox box(icon, title, text, QMessageBox::Ok,
                        QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  if (!reason.isEmpty()) box.setInformativeText(reason);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  OverrideCursor arrow(Qt::ArrowCursor);
  box.exec();
}

}  // namespace

QStringList QtNameFilters(const std::vector<FileFilter>& filters) {
  QStringList qt_filters;
  for (const FileFilter& filter : filters) {
    QStringList patterns =
        DisplayText(filter.patterns).split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    qt_filters << DisplayText(filter.description) + " (" +
                      patterns.join(u' ') + ")";
  }
  return qt_filters;
}

QtFrameDialogs::QtFrameDialogs(QString application_title)
    : application_title_(std::move(application_title)) {}

bool QtFrameDialogs::GetOpenFileName(FileDialogState& state) {
  return RunFileDialog(QFileDialog::AcceptOpen, state);
}

bool QtFrameDialogs::GetSaveFileName(FileDialogState& state) {
  return RunFileDialog(QFileDialog::AcceptSave, state);
}

void QtFrameDialogs::ShowMessage(const std::string& text,
                                 const std::string& reason) {
  ShowMessageBox(QMessageBox::NoIcon, DisplayText(text), DisplayText(reason));
}

void QtFrameDialogs::ShowFatalMessage(const std::string& text,
                                      const std::string& reason) {
  ShowMessageBox(QMessageBox::Critical, DisplayText(text),
                 DisplayText(reason));
}

void QtFrameDialogs::ShowSuccess(const std::string& success_text,
                                 const std::string& book_path_bytes,
                                 const std::string& details) {
  const QString text = DisplayText(success_text);
  const QString book_path = DisplayText(book_path_bytes);
  // A second line (pages that were missing) is the box's detail.
  const qsizetype line_end = text.indexOf(QLatin1Char('\n'));
  CentredMessageBox box(QMessageBox::Information, application_title_,
                        text.left(line_end), QMessageBox::Ok,
                        QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  if (line_end >= 0) box.setInformativeText(text.mid(line_end + 1));
  // The pages that were missing, behind the box's "Show Details..." button.
  if (!details.empty()) box.setDetailedText(DisplayText(details));
  QPushButton* open = box.addButton(QObject::tr("&Open"),
                                    QMessageBox::ActionRole);
  QPushButton* show_folder = box.addButton(
      DisplayText(kShowInFolderCaption), QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  OverrideCursor arrow(Qt::ArrowCursor);
  box.exec();
  const QString book = QFileInfo(book_path).absoluteFilePath();
  if (box.clickedButton() == open) {
    OpenOnDesktop(book, false);
  } else if (box.clickedButton() == show_folder) {
    OpenOnDesktop(book, true);
  }
}

void QtFrameDialogs::ShowNothingOpened(const QString& book_path, bool folder,
                                       const QString& reason) {
  const QString path =
      folder ? QFileInfo(book_path).absolutePath() : book_path;
  CentredMessageBox box(
      QMessageBox::Warning, application_title_,
      DisplayText(folder ? kNoProgramForFolder : kNoProgramForBook),
      QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(path);
  box.setDetailedText(reason);
  // The book's folder may still be shown where the book could not be.
  QPushButton* show_folder =
      folder ? nullptr
             : box.addButton(DisplayText(kShowInFolderCaption),
                             QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  OverrideCursor arrow(Qt::ArrowCursor);
  box.exec();
  if (show_folder != nullptr && box.clickedButton() == show_folder) {
    OpenOnDesktop(book_path, true);
  }
}

void QtFrameDialogs::OpenOnDesktop(const QString& book_path, bool folder) {
  const QString path =
      folder ? QFileInfo(book_path).absolutePath() : book_path;
  const QString opener = QStandardPaths::findExecutable(kOpener);
  if (opener.isEmpty()) {
    // No opener of the desktop's own: Qt's, which may know another way.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
      ShowNothingOpened(book_path, folder,
                        QStringLiteral("no program to open it was found"));
    }
    return;
  }
  // The opener runs on its own; when it cannot start, or gives up (no
  // program for the file, a browser that will not start), the user hears
  // of it whenever that is.
  // Not owned by the application: an opener still running when the program
  // ends (one that waits for its browser) goes on.
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({path});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [this, process, book_path,
                    folder](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     process->deleteLater();
                     ShowNothingOpened(book_path, folder,
                                       process->errorString());
                   });
  QObject::connect(
      process, &QProcess::finished, process,
      [this, process, book_path, folder](int status,
                                         QProcess::ExitStatus how) {
        process->deleteLater();
        if (how == QProcess::NormalExit && status == 0) return;
        ShowNothingOpened(
            book_path, folder, how == QProcess::NormalExit
                      ? QStringLiteral("%1 ended with status %2")
                            .arg(kOpener)
                            .arg(status)
                      : QStringLiteral("%1 ended abnormally").arg(kOpener));
      });
  process->start();
}

bool QtFrameDialogs::Ask(const std::string& question,
                         const std::string& detail) {
  CentredMessageBox box(QMessageBox::Question, application_title_,
                        DisplayText(question),
                        QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(DisplayText(detail));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  OverrideCursor arrow(Qt::ArrowCursor);
  return box.exec() == QMessageBox::Yes;
}

void QtFrameDialogs::ShowErrorBox(const std::string& text) {
  ShowMessageBox(QMessageBox::Critical, DisplayText(text));
}

void QtFrameDialogs::ShowMessageBox(QMessageBox::Icon icon,
                                    const QString& text,
                                    const QString& reason) {
  ShowBox(application_title_, icon, text, reason);
}

}  // namespace leafwright
