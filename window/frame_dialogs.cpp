/*
 * Works on names for the file and message boxes: one function turns a program's path into a box
 * caption, the other takes off an extension that a save dialog put behind a typed HTML name. Both
 * cut the path at LastComponentStart, and neither keeps any state between calls.
 */
#include "window/frame_dialogs.h"

#include <algorithm>

#include "conversion/files/path_rules.h"
#include "conversion/files/report.h"

namespace leafwright {

std::string BoxCaption(const std::string& program_path) {
  std::string caption =
      ApplicationTitle(program_path.substr(LastComponentStart(program_path)));
  if (!caption.empty() && caption[0] >= 'a' && caption[0] <= 'z') {
    caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
  }
  return caption;
}

namespace {

// True when name ends in ".htm" or ".html", in any letter case.
bool EndsInHtmlExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == "htm" || extension == "html";
}

}  // namespace

std::string NameAsTyped(const std::string& returned,
                        const std::string& typed) {
  const std::string typed_leaf = typed.substr(LastComponentStart(typed));
  const std::size_t leaf_start = LastComponentStart(returned);
  const std::string returned_leaf = returned.substr(leaf_start);
  if (!EndsInHtmlExtension(typed_leaf) || returned_leaf == typed_leaf) {
    return returned;
  }
  // Only an extension added after the typed name is taken off again.
  const std::string added = returned_leaf.substr(
      std::min(typed_leaf.size(), returned_leaf.size()));
  // The addition must be one dot with at least one character after it and no second dot. Typed
  // "garden.html" and returned "garden.html.htm" leave ".htm", so the typed leaf is put back;
  // "garden.html.a.b" stays as returned.
  if (returned_leaf.compare(0, typed_leaf.size(), typed_leaf) != 0 ||
      added.size() < 2 || added[0] != '.' ||
      added.find('.', 1) != std::string::npos) {
    return returned;
  }
  return returned.substr(0, leaf_start) + typed_leaf;
}

}  // namespace leafwright
