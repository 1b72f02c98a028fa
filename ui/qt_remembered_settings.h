// What the window remembers between runs, kept in the user's QSettings.

#ifndef LEAFWRIGHT_UI_QT_REMEMBERED_SETTINGS_H_
#define LEAFWRIGHT_UI_QT_REMEMBERED_SETTINGS_H_

#include <QSettings>
#include <QString>
#include <string>

#include "window/remembered_settings.h"

namespace leafwright {

class QtRememberedSettings : public RememberedSettings {
 public:
  // settings must outlive this object.
  explicit QtRememberedSettings(QSettings& settings) : settings_(settings) {}

  std::string Read(const std::string& key,
                   const std::string& fallback) override {
    return settings_
        .value(QString::fromStdString(key), QString::fromStdString(fallback))
        .toString()
        .toStdString();
  }
  void Write(const std::string& key, const std::string& value) override {
    settings_.setValue(QString::fromStdString(key),
                       QString::fromStdString(value));
  }

 private:
  QSettings& settings_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_QT_REMEMBERED_SETTINGS_H_
