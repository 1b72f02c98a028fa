/*
 * Gathers a text file's buffered blocks into one string until the text ends or the limit is
 * reached.
 */
#include "conversion/book/package_text.h"

#include <string_view>

#include "conversion/files/text_file.h"

namespace leafwright {

std::string ReadPackageText(TextFile& package, std::size_t limit) {
  std::string text;
  while (text.size() < limit) {
    std::string_view block = package.BufferedText();
    if (block.empty()) break;  // the end of the package's text
    // Cut before Skip, so that no byte beyond the limit is consumed.
    block = block.substr(0, limit - text.size());
    text += block;
    package.Skip(block.size());
  }
  return text;
}

}  // namespace leafwright
