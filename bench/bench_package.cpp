// How the time of a package conversion grows with the package.
//
// Generates, in a temporary folder, packages of 5,000 and 20,000 spine
// entries, each naming a small content document of its own, converts each
// through the driver with a reporter that shows nothing (three times, keeping
// the shortest), and prints the time of each conversion and their ratio.  Four times the entries should take
// about four times as long; a manifest search that read the package again
// for every spine entry would take about sixteen.  Exits 1 when the ratio is
// 5 or more, or when a conversion does not succeed.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "conversion/driver.h"
#include "conversion/files/report.h"

namespace {

using leafwright::ConversionOutcome;
using leafwright::ConversionRequest;

constexpr int kSmallEntries = 5000;
constexpr int kLargeEntries = 20000;
constexpr double kLargestRatio = 5.0;
constexpr int kRuns = 3;

using leafwright::bench::SilentReporter;
using leafwright::bench::WriteFile;

std::string ItemName(int number) { return "c" + std::to_string(number); }

// Writes folder/book.opf with entries items and spine entries, and a small
// document for each item.  Returns the package's path.
std::string WriteBook(const std::string& folder, int entries) {
  std::filesystem::create_directories(folder);
  std::string package =
      "<?xml version=\"1.0\"?>\n<package unique-identifier=\"id\">\n"
      "<metadata><dc:Title>Bench</dc:Title></metadata>\n<manifest>\n";
  for (int i = 0; i < entries; ++i) {
    package += "<item id=\"" + ItemName(i) + "\" href=\"" + ItemName(i) +
               ".html\" media-type=\"text/x-oeb1-document\"/>\n";
    WriteFile(folder + "/" + ItemName(i) + ".html",
              "<html>\n<head><title>" + ItemName(i) +
                  "</title></head>\n<body>\n<p>Paragraph " + ItemName(i) +
                  " of the benchmark book.</p>\n</body>\n</html>\n");
  }
  package += "</manifest>\n<spine>\n";
  for (int i = 0; i < entries; ++i) {
    package += "<itemref idref=\"" + ItemName(i) + "\"/>\n";
  }
  package += "</spine>\n</package>\n";
  std::string path = folder + "/book.opf";
  WriteFile(path, package);
  return path;
}

// Converts the book and returns the seconds it took, or -1 on failure.
double TimeOneConversion(const std::string& package_path) {
  ConversionRequest request;
  request.input_file_name = package_path;
  request.author = "Bench";
  request.title = "Book";
  SilentReporter reporter;
  auto start = std::chrono::steady_clock::now();
  ConversionOutcome outcome = leafwright::ConvertBook(request, reporter);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return outcome == ConversionOutcome::kSucceeded ? took.count() : -1;
}

// The shortest of a few conversions of the book, which is the least disturbed
// by whatever else the machine does; -1 when one fails.
double TimeConversion(const std::string& package_path) {
  double best = -1;
  for (int run = 0; run < kRuns; ++run) {
    double took = TimeOneConversion(package_path);
    if (took < 0) return -1;
    if (best < 0 || took < best) best = took;
  }
  return best;
}

int RunBenchmark(const std::string& root) {
  double small = TimeConversion(WriteBook(root + "/small", kSmallEntries));
  double large = TimeConversion(WriteBook(root + "/large", kLargeEntries));
  if (small <= 0 || large <= 0) {
    std::fprintf(stderr, "bench_package: a conversion did not succeed\n");
    return 1;
  }
  double ratio = large / small;
  std::printf("%6d spine entries: %8.3f s\n", kSmallEntries, small);
  std::printf("%6d spine entries: %8.3f s\n", kLargeEntries, large);
  std::printf("ratio: %.2f (linear about %.0f, must stay under %.0f)\n", ratio,
              static_cast<double>(kLargeEntries) / kSmallEntries,
              kLargestRatio);
  return ratio < kLargestRatio ? 0 : 1;
}

}  // namespace

int main() {
  std::string folder = leafwright::bench::MakeTemporaryFolder("bench_package");
  if (folder.empty()) return 1;
  int status = RunBenchmark(folder);
  std::filesystem::remove_all(folder);
  return status;
}
