// What the benchmarks share: a reporter that shows nothing, and writing the
// files of a generated book.

#ifndef LEAFWRIGHT_BENCH_BENCH_SUPPORT_H_
#define LEAFWRIGHT_BENCH_BENCH_SUPPORT_H_

#include <fstream>
#include <string>

#include "conversion/report.h"

namespace leafwright {
namespace bench {

class SilentReporter : public Reporter {
 public:
  void ReportMessage(const std::string&) override {}
  void FatalStop(const std::string&) override {}
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace bench
}  // namespace leafwright

#endif  // LEAFWRIGHT_BENCH_BENCH_SUPPORT_H_
