#include "ui/qt_frame_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QShowEvent>
#include <utility>

#include "ui/centre_on_screen.h"
#include "ui/override_cursor.h"

namespace leafwright {
namespace {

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
int FilterIndex(const QList<FileFilter>& filters, const QString& selected) {
  const QStringList qt_filters = QtNameFilters(filters);
  for (int i = 0; i < filters.size(); ++i) {
    if (selected == qt_filters[i] ||
        selected == filters[i].description.simplified()) {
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
  dialog.setDefaultSuffix(state.default_suffix);
  if (state.match_case) dialog.setFilter(dialog.filter() | QDir::CaseSensitive);
  const QStringList filters = QtNameFilters(state.filters);
  dialog.setNameFilters(filters);
  if (state.filter_index >= 0 && state.filter_index < filters.size()) {
    dialog.selectNameFilter(filters[state.filter_index]);
  }
  // A folder that is gone leaves the platform's choice.
  if (!state.directory.isEmpty() && QFileInfo(state.directory).isDir()) {
    dialog.setDirectory(state.directory);
  }
  if (!state.file_name.isEmpty()) dialog.selectFile(state.file_name);
}

// Runs one file dialog as `state` describes it; see FrameDialogs.
bool RunFileDialog(QFileDialog::AcceptMode mode, FileDialogState& state) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(mode);
  dialog.setFileMode(state.must_exist ? QFileDialog::ExistingFile
                                      : QFileDialog::AnyFile);
  ApplySettings(state, dialog);

  OverrideCursor arrow(Qt::ArrowCursor);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  state.file_name = chosen.first();
  state.filter_index = FilterIndex(state.filters, dialog.selectedNameFilter());
  return true;
}

}  // namespace

QStringList QtNameFilters(const QList<FileFilter>& filters) {
  QStringList qt_filters;
  for (const FileFilter& filter : filters) {
    QStringList patterns = filter.patterns.split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    qt_filters << filter.description + " (" + patterns.join(u' ') + ")";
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

void QtFrameDialogs::ShowMessage(const QString& text, const QString& reason) {
  ShowMessageBox(QMessageBox::NoIcon, text, reason);
}

void QtFrameDialogs::ShowSuccess(const QString& text,
                                 const QString& book_path) {
  // A second line (pages that were missing) is the box's detail.
  const qsizetype line_end = text.indexOf(QLatin1Char('\n'));
  CentredMessageBox box(QMessageBox::NoIcon, application_title_,
                        text.left(line_end), QMessageBox::Ok,
                        QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  if (line_end >= 0) box.setInformativeText(text.mid(line_end + 1));
  QPushButton* open = box.addButton(QObject::tr("&Open"),
                                    QMessageBox::ActionRole);
  QPushButton* show_folder = box.addButton(QObject::tr("Show in &folder"),
                                           QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  OverrideCursor arrow(Qt::ArrowCursor);
  box.exec();
  const QFileInfo book(book_path);
  if (box.clickedButton() == open) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(book.absoluteFilePath()));
  } else if (box.clickedButton() == show_folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(book.absolutePath()));
  }
}

bool QtFrameDialogs::Ask(const QString& question, const QString& detail) {
  CentredMessageBox box(QMessageBox::Question, application_title_, question,
                        QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(detail);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  OverrideCursor arrow(Qt::ArrowCursor);
  return box.exec() == QMessageBox::Yes;
}

void QtFrameDialogs::ShowErrorBox(const QString& text) {
  ShowMessageBox(QMessageBox::Critical, text);
}

void QtFrameDialogs::ShowMessageBox(QMessageBox::Icon icon,
                                    const QString& text,
                                    const QString& reason) {
  CentredMessageBox box(icon, application_title_, text, QMessageBox::Ok,
                        QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  if (!reason.isEmpty()) box.setInformativeText(reason);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  OverrideCursor arrow(Qt::ArrowCursor);
  box.exec();
}

}  // namespace leafwright
