// How long a CHM book of 1,000 pages takes to join, and how much memory it
// needs.
//
// Writes, in a temporary folder, a help project of 1,000 pages of about
// 5,000 bytes each (in windows-1251, declaring nothing, in a Russian CHM)
// with a style sheet and a picture that every page uses and links to the
// next page, and a table of contents of 50 chapters of 20 pages; compiles
// it with chmcmd (Free Pascal's CHM compiler), then joins the CHM through
// the driver and prints the time, the processor time of all threads and the
// peak memory of the process.  The goal: a few seconds, under 64 MB.
// Figures only: it exits 1 only when the CHM cannot be made or joined.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "conversion/driver.h"
#include "conversion/files/report.h"

namespace {

constexpr int kPages = 1000;
constexpr int kPagesPerChapter = 20;
constexpr std::size_t kPageSize = 5000;

using leafwright::bench::ProcessorSeconds;
using leafwright::bench::SilentReporter;
using leafwright::bench::WriteFile;

std::string PageName(int number) {
  return "html/ch" + std::to_string(number / kPagesPerChapter) + "/p" +
         std::to_string(number) + ".htm";
}

std::string Page(int number) {
  std::string page =
      "<html><head><title>Part " + std::to_string(number) +
      "</title><link rel=\"stylesheet\" href=\"../../Styles/Help.css\"></head>"
      "<body><h2>\xD7\xE0\xF1\xF2\xFC " + std::to_string(number) + "</h2>\n"
      "<p><img src=\"../../images/mark.gif\" alt=\"\"></p>\n";
  while (page.size() < kPageSize) {
    page += "<p>\xD1\xF2\xEE\xF0\xEE\xE6 \xF8\xB8\xEB \xE2\xE4\xEE\xEB\xFC "
            "the harbour wall and watched the boats come home.</p>\n";
  }
  std::string next = PageName((number + 1) % kPages);
  return page + "<p><a href=\"../../" + next + "\">next</a></p></body></html>\n";
}

std::string Entry(const std::string& name, const std::string& local) {
  return "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" +
         name + "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
}

// Writes the project into folder and compiles it; returns the CHM's path,
// or nothing when chmcmd did not make it.
std::string MakeChm(const std::string& folder) {
  std::filesystem::create_directories(folder + "/Styles");
  std::filesystem::create_directories(folder + "/images");
  WriteFile(folder + "/Styles/Help.css",
            "body { margin: 1em; }\nh2 { background: url(../images/mark.gif) "
            "no-repeat; padding-left: 20px; }\n");
  WriteFile(folder + "/images/mark.gif",
            std::string("GIF89a\x01\x00\x01\x00", 10) + std::string(200, 'x'));
  std::string files = "Styles/Help.css\nimages/mark.gif\n";
  std::string contents = "<HTML><BODY><UL>\n";
  for (int i = 0; i < kPages; ++i) {
    std::filesystem::create_directories(
        std::filesystem::path(folder + "/" + PageName(i)).parent_path());
    WriteFile(folder + "/" + PageName(i), Page(i));
    files += PageName(i) + "\n";
    if (i % kPagesPerChapter == 0) {
      if (i > 0) contents += "</UL>\n";
      contents += Entry("Chapter " + std::to_string(i / kPagesPerChapter), PageName(i)) +
                  "<UL>\n";
    }
    contents += Entry("Part " + std::to_string(i), PageName(i));
  }
  WriteFile(folder + "/toc.hhc", contents + "</UL>\n</UL></BODY></HTML>\n");
  WriteFile(folder + "/help.hhp",
            "[OPTIONS]\nCompiled file=help.chm\nContents file=toc.hhc\n"
            "Title=Bench Help\nLanguage=0x419 Russian\n\n[FILES]\n" + files);
  std::string command =
      "cd '" + folder + "' && chmcmd --no-html-scan help.hhp > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0 ||
      !std::filesystem::exists(folder + "/help.chm")) {
    std::fprintf(stderr, "bench_chm: chmcmd did not make the CHM\n");
    return std::string();
  }
  return folder + "/help.chm";
}

int RunBenchmark(const std::string& folder) {
  std::string chm = MakeChm(folder);
  if (chm.empty()) return 1;
  leafwright::ConversionRequest request;
  request.input_file_name = chm;
  request.title = "Bench Help";
  SilentReporter reporter;
  double processor_start = ProcessorSeconds();
  auto start = std::chrono::steady_clock::now();
  leafwright::ConversionOutcome outcome = leafwright::ConvertBook(request, reporter);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double processor = ProcessorSeconds() - processor_start;
  if (outcome != leafwright::ConversionOutcome::kSucceeded) {
    std::fprintf(stderr, "bench_chm: the conversion did not succeed\n");
    return 1;
  }
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("CHM of %d pages, %.1f MB compressed\n", kPages,
              std::filesystem::file_size(chm) / 1e6);
  std::printf("joined:         %8.3f s (goal: a few seconds)\n", seconds);
  std::printf("  processor:    %8.3f s (all threads, user and system)\n", processor);
  std::printf("peak memory:    %8.1f MB (goal: under 64)\n", usage.ru_maxrss / 1024.0);
  return 0;
}

}  // namespace

int main() {
  std::string folder = leafwright::bench::MakeTemporaryFolder("bench_chm");
  if (folder.empty()) return 1;
  int status = RunBenchmark(folder);
  std::filesystem::remove_all(folder);
  return status;
}
