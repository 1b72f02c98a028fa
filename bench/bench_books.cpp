// How fast leafwright-convert joins large books, measured against copying the
// same files with cat.
//
// Generates, in a temporary folder, a page chain of 2,000 pages and a package
// of 20,000 spine entries of about 100 MB each, then the same books twice as
// large (the chain with twice the pages, the package with documents twice as
// long: the number of spine entries is what the package benchmark varies).
// Each book is joined by the tool and copied by `cat FILES > OUTPUT`, pair by
// pair (one untimed pair first, then kPairs timed ones).  Before each run
// the outputs of earlier runs are removed and the file system is synced, so
// that no run pays for freeing or writing out what another left.  Prints per book the median seconds of both, their ratio,
// the tool's MB/s and its peak resident memory, and removes the books.  Then
// checks the targets: a ratio of at most 3 for the books of about 100 MB,
// peak memory under 16 MB, and no more than 10% more of it when the book
// doubles.  Last, the complete book (--complete) of the package of about
// 100 MB, timed the same way against cat: a ratio of at most 10 and peak
// memory under 64 MB.
//
//   bench_books TOOL            the benchmark, with TOOL as the converter
//   bench_books --write DIR     only writes the four books into DIR, to be
//                               joined by hand (for comparing two builds)
//
// Exits 1 when a conversion or a copy fails, or a target is missed.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/book_writer.h"
#include "bench/bench_support.h"

namespace {

using leafwright::bench::WritePackage;
using leafwright::bench::WritePageChain;
using leafwright::bench::WrittenBook;

constexpr int kPairs = 5;
constexpr int kChainPages = 2000;
constexpr std::size_t kPageBytes = 50'000;
constexpr int kPackageEntries = 20000;
constexpr std::size_t kDocumentBytes = 5'000;

// The targets.
constexpr double kLargestRatio = 3.0;
constexpr double kLargestPeakMegabytes = 16.0;
constexpr double kLargestPeakGrowth = 1.10;
constexpr double kLargestCompleteRatio = 10.0;
constexpr double kLargestCompletePeakMegabytes = 64.0;

struct BookPlan {
  const char* label;
  const char* folder;
  bool is_chain;
  int scale;  // 1, or 2 for the book twice as large
};

// The books of about 100 MB come first, then each twice as large, in the
// same order.
const BookPlan kPlans[] = {
    {"page chain, 2,000 pages", "chain", true, 1},
    {"package, 20,000 entries", "package", false, 1},
    {"page chain, 4,000 pages", "chain-2x", true, 2},
    {"package, 20,000 entries, documents 2x", "package-2x", false, 2},
};
constexpr std::size_t kPlanCount = sizeof kPlans / sizeof kPlans[0];
constexpr char kCompleteLabel[] = "package, 20,000 entries, --complete";

WrittenBook WriteBook(const std::string& root, const BookPlan& plan) {
  std::string folder = root + "/" + plan.folder;
  if (plan.is_chain) {
    return WritePageChain(folder, kChainPages * plan.scale, kPageBytes);
  }
  return WritePackage(folder, kPackageEntries, kDocumentBytes * plan.scale);
}

struct ChildRun {
  bool succeeded = false;
  double seconds = 0;
  long peak_kilobytes = 0;  // the child's peak resident memory
};

// Runs argv in working_folder with its standard output sent to
// output_path, and measures it.  Every file in `removed` is removed first.
ChildRun RunChild(const std::vector<std::string>& argv,
                  const std::string& working_folder,
                  const std::string& output_path,
                  const std::vector<std::string>& removed) {
  ChildRun run;
  for (const std::string& path : removed) unlink(path.c_str());
  sync();
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, 1) < 0 || chdir(working_folder.c_str()) != 0) {
      _exit(126);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
      args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.seconds = took.count();
  run.peak_kilobytes = usage.ru_maxrss;
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  double ours = 0;  // median seconds
  double cat = 0;   // median seconds
  long peak_kilobytes = 0;
};

// Joins the book and copies its files, pair by pair; false when a run fails.
// With complete, the tool writes the complete book.
bool Measure(const std::string& tool, const std::string& root,
             const WrittenBook& book, bool complete, Figures* figures) {
  const std::vector<std::string> outputs = {root + "/joined.html",
                                            root + "/copied.html"};
  std::vector<std::string> join = {tool, "-a", "Bench Writer", "-t",
                                   "The Benchmark", "-o", outputs[0]};
  if (complete) join.push_back("--complete");
  join.push_back(book.input);
  std::vector<std::string> copy = {"cat"};
  copy.insert(copy.end(), book.files.begin(), book.files.end());
  std::vector<double> ours;
  std::vector<double> cat;
  for (int pair = 0; pair <= kPairs; ++pair) {
    ChildRun joined = RunChild(join, book.folder, "/dev/null", outputs);
    ChildRun copied = RunChild(copy, book.folder, outputs[1], outputs);
    if (!joined.succeeded || !copied.succeeded) return false;
    if (pair == 0) continue;  // the untimed pair
    ours.push_back(joined.seconds);
    cat.push_back(copied.seconds);
    figures->peak_kilobytes =
        std::max(figures->peak_kilobytes, joined.peak_kilobytes);
  }
  figures->ours = Median(ours);
  figures->cat = Median(cat);
  return true;
}

double PeakMegabytes(const Figures& figures) {
  return static_cast<double>(figures.peak_kilobytes) / 1024.0;
}

void PrintFigures(const char* label, const WrittenBook& book,
                  const Figures& figures) {
  double megabytes = static_cast<double>(book.bytes) / 1e6;
  std::printf("%-38s %7.1f MB  ours %6.3f s  cat %6.3f s  ratio %5.2f  "
              "%6.0f MB/s  peak %5.1f MB\n",
              label, megabytes, figures.ours, figures.cat,
              figures.ours / figures.cat, megabytes / figures.ours,
              PeakMegabytes(figures));
  std::fflush(stdout);
}

// Prints one line per target; false when one is missed.
bool CheckTargets(const Figures (&figures)[kPlanCount],
                  const Figures& complete) {
  bool met = true;
  auto check = [&met](bool ok, const std::string& what) {
    std::printf("%-6s %s\n", ok ? "ok" : "MISSED", what.c_str());
    met = met && ok;
  };
  char line[200];
  std::snprintf(line, sizeof line,
                "%s: ratio %.2f, at most %.0f; peak %.1f MB, under %.0f MB",
                kCompleteLabel, complete.ours / complete.cat,
                kLargestCompleteRatio, PeakMegabytes(complete),
                kLargestCompletePeakMegabytes);
  check(complete.ours <= kLargestCompleteRatio * complete.cat &&
            PeakMegabytes(complete) < kLargestCompletePeakMegabytes,
        line);
  for (std::size_t i = 0; i < kPlanCount; ++i) {
    const BookPlan& plan = kPlans[i];
    if (plan.scale == 1) {
      std::snprintf(line, sizeof line, "%s: ratio %.2f, at most %.0f",
                    plan.label, figures[i].ours / figures[i].cat,
                    kLargestRatio);
      check(figures[i].ours <= kLargestRatio * figures[i].cat, line);
    }
    std::snprintf(line, sizeof line, "%s: peak %.1f MB, under %.0f MB",
                  plan.label, PeakMegabytes(figures[i]),
                  kLargestPeakMegabytes);
    check(PeakMegabytes(figures[i]) < kLargestPeakMegabytes, line);
  }
  for (std::size_t i = 0; i < kPlanCount / 2; ++i) {
    const Figures& single = figures[i];
    const Figures& doubled = figures[i + kPlanCount / 2];
    std::snprintf(line, sizeof line,
                  "%s: peak %.1f MB when doubled, within 10%% of %.1f MB",
                  kPlans[i].label, PeakMegabytes(doubled),
                  PeakMegabytes(single));
    check(doubled.peak_kilobytes <= kLargestPeakGrowth * single.peak_kilobytes,
          line);
  }
  return met;
}

int RunBenchmark(const std::string& tool, const std::string& root) {
  std::printf("median of %d pairs, each book joined by %s and copied by cat\n",
              kPairs, tool.c_str());
  Figures figures[kPlanCount];
  Figures complete;
  for (std::size_t i = 0; i < kPlanCount; ++i) {
    WrittenBook book = WriteBook(root, kPlans[i]);
    if (!Measure(tool, root, book, false, &figures[i])) {
      std::fprintf(stderr, "bench_books: %s: a run did not succeed\n",
                   kPlans[i].label);
      return 1;
    }
    PrintFigures(kPlans[i].label, book, figures[i]);
    // The complete book is measured on the package of about 100 MB.
    if (!kPlans[i].is_chain && kPlans[i].scale == 1) {
      if (!Measure(tool, root, book, true, &complete)) {
        std::fprintf(stderr, "bench_books: %s: a run did not succeed\n",
                     kCompleteLabel);
        return 1;
      }
      PrintFigures(kCompleteLabel, book, complete);
    }
    std::filesystem::remove_all(book.folder);
  }
  return CheckTargets(figures, complete) ? 0 : 1;
}

int WriteBooksOnly(const std::string& folder) {
  for (const BookPlan& plan : kPlans) {
    WrittenBook book = WriteBook(folder, plan);
    std::printf("%s\n", book.input.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write") {
    return WriteBooksOnly(argv[2]);
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_books TOOL | bench_books --write DIR\n");
    return 64;
  }
  std::string root = leafwright::bench::MakeTemporaryFolder("bench_books");
  if (root.empty()) return 1;
  int status = RunBenchmark(std::filesystem::absolute(argv[1]).string(), root);
  std::filesystem::remove_all(root);
  return status;
}
