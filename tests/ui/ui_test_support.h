// Helpers shared by the window's tests: paths of the built programs and of
// the sample books, files and folders, running the command-line tool.

#ifndef LEAFWRIGHT_TESTS_UI_UI_TEST_SUPPORT_H_
#define LEAFWRIGHT_TESTS_UI_UI_TEST_SUPPORT_H_

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace leafwright {
namespace testing {

inline QString ConvertToolPath() {
  return QStringLiteral(LEAFWRIGHT_CONVERT_PATH);
}
inline QString HarnessPath() { return QStringLiteral(LEAFWRIGHT_HARNESS_PATH); }
inline QString ExamplesFolder() {
  return QStringLiteral(LEAFWRIGHT_EXAMPLES_DIR);
}

// The whole content of a file; empty when it cannot be read.
inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies a folder with everything in it; returns false on any failure.
inline bool CopyFolder(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  QDirIterator entries(from, QDir::AllEntries | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QString source = entries.next();
    const QString target = to + "/" + QDir(from).relativeFilePath(source);
    if (entries.fileInfo().isDir()) {
      if (!QDir().mkpath(target)) return false;
    } else if (!QFile::copy(source, target)) {
      return false;
    }
  }
  return true;
}

// Where two byte strings first differ, for a failure message; empty when
// they are equal.
inline QString FirstDifference(const QByteArray& expected,
                               const QByteArray& actual) {
  if (expected == actual) return QString();
  qsizetype at = 0;
  while (at < expected.size() && at < actual.size() &&
         expected[at] == actual[at]) {
    ++at;
  }
  return QStringLiteral(
             "sizes %1 and %2, first difference at offset %3: "
             "expected \"%4\", actual \"%5\"")
      .arg(expected.size())
      .arg(actual.size())
      .arg(at)
      .arg(QString::fromLatin1(expected.mid(at, 24).toPercentEncoding(" <>/")))
      .arg(QString::fromLatin1(actual.mid(at, 24).toPercentEncoding(" <>/")));
}

struct ProgramRun {
  int exit_status = -1;  // -1 when the program did not end normally
  QString standard_output;
  QString standard_error;
};

// Runs a program with arguments, waiting at most 60 seconds.
inline ProgramRun RunProgram(const QString& program, const QStringList& args,
                             const QProcessEnvironment& environment =
                                 QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, args);
  ProgramRun run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  if (process.exitStatus() == QProcess::NormalExit) {
    run.exit_status = process.exitCode();
  }
  run.standard_output = QString::fromUtf8(process.readAllStandardOutput());
  run.standard_error = QString::fromUtf8(process.readAllStandardError());
  return run;
}

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_UI_UI_TEST_SUPPORT_H_
