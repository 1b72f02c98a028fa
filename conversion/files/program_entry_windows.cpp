// The entry point of a command-line program on Windows: the arguments come
// as UTF-16 (wmain, with -municode) and go on as UTF-8.

#include <string>
#include <utility>
#include <vector>

#include "conversion/files/console.h"
#include "conversion/files/windows_text.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(leafwright::WideToUtf8(argv[i]));
  }
  return leafwright::ProgramMain(std::move(arguments));
}
