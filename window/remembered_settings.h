// What the window remembers between runs of the program: a text value per
// key.  Each window keeps them where its system keeps such things (Qt: the
// user's QSettings of "Leafwright"; Windows: the registry under
// HKCU\Software\Leafwright).  The keys are the model's (frame_model.h):
//   "dialogs/open_folder"  the folder of the book last selected in the open
//                          dialog
//   "dialogs/save_folder"  the folder of the name last saved as
//   "book/complete"        "true" when the complete book was last chosen,
//                          "false" when the plain one was

#ifndef LEAFWRIGHT_WINDOW_REMEMBERED_SETTINGS_H_
#define LEAFWRIGHT_WINDOW_REMEMBERED_SETTINGS_H_

#include <string>

namespace leafwright {

class RememberedSettings {
 public:
  virtual ~RememberedSettings() = default;

  // The value kept under key; fallback when none is kept.
  virtual std::string Read(const std::string& key,
                           const std::string& fallback) = 0;
  // Keeps value under key (for the next run too).
  virtual void Write(const std::string& key, const std::string& value) = 0;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WINDOW_REMEMBERED_SETTINGS_H_
