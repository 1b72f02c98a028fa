// The folder in which a benchmark writes its books.

#ifndef LEAFWRIGHT_BENCH_TEMPORARY_FOLDER_H_
#define LEAFWRIGHT_BENCH_TEMPORARY_FOLDER_H_

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace leafwright {
namespace bench {

// Makes a fresh folder under the system's temporary folder and returns its
// path; empty when it cannot be made, after saying why on standard error
// under the program's name.
inline std::string MakeTemporaryFolder(const char* program) {
  std::string folder =
      (std::filesystem::temp_directory_path() / "leafwright-bench-XXXXXX")
          .string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror((std::string(program) + ": mkdtemp").c_str());
    return std::string();
  }
  return folder;
}

}  // namespace bench
}  // namespace leafwright

#endif  // LEAFWRIGHT_BENCH_TEMPORARY_FOLDER_H_
