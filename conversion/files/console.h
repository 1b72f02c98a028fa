// What a command-line program needs of the system: its entry point, its
// arguments and its two output streams.
//
// Arguments and messages are UTF-8 inside the program.  On POSIX they are
// the bytes as given and as written.  On Windows the arguments come as
// UTF-16 (wmain; link with -municode), so a name such as
// "C:\Книги\cover.html" arrives whole whatever the code page, and a message
// written to a console goes through WriteConsoleW, readable whatever the
// console's code page; written to a file or a pipe it is UTF-8 bytes.
//
// The program defines ProgramMain; the system's entry point
// (program_entry_posix.cpp or program_entry_windows.cpp, linked into the
// program, not into the library) calls it.

#ifndef LEAFWRIGHT_CONVERSION_FILES_CONSOLE_H_
#define LEAFWRIGHT_CONVERSION_FILES_CONSOLE_H_

#include <string>
#include <string_view>
#include <vector>

namespace leafwright {

// The command-line program's own main: its arguments in UTF-8, its own name
// first.  Returns the exit status.
int ProgramMain(std::vector<std::string> arguments);

enum class ConsoleStream { kOutput, kError };

// Writes text to the stream and flushes it.
void WriteToConsole(ConsoleStream stream, std::string_view text);

// True when standard error is shown on a terminal or console (where a
// progress line that rewrites itself makes sense).
bool StandardErrorIsTerminal();

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_CONSOLE_H_
