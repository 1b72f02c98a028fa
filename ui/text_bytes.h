// Between the window's texts and the converter's bytes.
//
// The converter works on byte strings: paths as the file system has them,
// author and title texts in UTF-8 (the joined book declares UTF-8).  The
// window shows texts; a message that holds a path is decoded for showing
// only.

#ifndef LEAFWRIGHT_UI_TEXT_BYTES_H_
#define LEAFWRIGHT_UI_TEXT_BYTES_H_

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace leafwright {

// A path as the file system's bytes.
inline std::string PathBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// A text typed into the window as UTF-8 bytes.
inline std::string Utf8Bytes(const QString& text) { return text.toStdString(); }

// The converter's bytes (paths, messages that hold paths) as a text to show.
inline QString DisplayText(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_TEXT_BYTES_H_
