// The entry point of a command-line program on POSIX: the arguments as they
// are.

#include <string>
#include <vector>

#include "conversion/files/console.h"

int main(int argc, char** argv) {
  return leafwright::ProgramMain(std::vector<std::string>(argv, argv + argc));
}
