// Arguments and output streams on POSIX: bytes as they are.

#include "conversion/files/console.h"

#include <unistd.h>

#include <iostream>

namespace leafwright {

void WriteToConsole(ConsoleStream stream, std::string_view text) {
  std::ostream& out = stream == ConsoleStream::kOutput ? std::cout : std::cerr;
  out << text << std::flush;
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace leafwright
