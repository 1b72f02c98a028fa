// The scripted dialogs (tests/window/scripted_dialogs.h) with their texts
// as QString, for the Qt window's tests.

#ifndef LEAFWRIGHT_TESTS_UI_SCRIPTED_DIALOGS_H_
#define LEAFWRIGHT_TESTS_UI_SCRIPTED_DIALOGS_H_

#include <QString>
#include <QStringList>
#include <string>

#include "tests/window/scripted_dialogs.h"

namespace leafwright {
namespace testing {

struct QtTexts {
  static QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
  }
  static std::string ToUtf8(const QString& text) { return text.toStdString(); }
};

using DialogAnswer = DialogAnswerOf<QString>;
using ScriptedDialogs = ScriptedDialogsOf<QString, QStringList, QtTexts>;

inline DialogAnswer Confirm(const QString& file_name, int filter_index = -1) {
  return DialogAnswer{true, file_name, filter_index};
}
inline DialogAnswer Cancel() { return DialogAnswer{}; }

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_UI_SCRIPTED_DIALOGS_H_
