// What the benchmarks share: a reporter that shows nothing, writing the
// files of a generated book, and the temporary folder they are written in.

#ifndef LEAFWRIGHT_BENCH_BENCH_SUPPORT_H_
#define LEAFWRIGHT_BENCH_BENCH_SUPPORT_H_

#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "conversion/files/report.h"

namespace leafwright {
namespace bench {

class SilentReporter : public Reporter {
 public:
  void ReportMessage(const std::string&) override {}
  void FatalStop(const std::string&) override {}
};

// The processor time of the process so far, user and system, all threads.
inline double ProcessorSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
         usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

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

#endif  // LEAFWRIGHT_BENCH_BENCH_SUPPORT_H_
