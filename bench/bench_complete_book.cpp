// How long the complete book of a large package takes, against reading its
// files, and how much memory it needs.
//
// Generates, in a temporary folder, a package of 20,000 content documents of
// about 5,000 bytes each (100 MB), with a style sheet and a picture that every
// document uses, footnote ids that repeat in every document and links to the
// next document.  Times reading every document whole (what `cat` of the files
// costs) and the complete book through the driver, and prints both, their
// ratio, the processor time of the complete book (all its threads: on a busy
// machine the wall time shows the other work too) and the peak memory of the
// process.  The goal: at most ten times the
// reading, under 64 MB.  Figures only: it exits 1 only when the conversion
// does not succeed.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "conversion/book/book_source.h"
#include "conversion/driver.h"
#include "conversion/files/report.h"

namespace {

constexpr int kDocuments = 20000;
constexpr std::size_t kDocumentSize = 5000;

using leafwright::bench::ProcessorSeconds;
using leafwright::bench::SilentReporter;
using leafwright::bench::WriteFile;

std::string DocumentName(int number) {
  return "text/c" + std::to_string(number) + ".xhtml";
}

std::string Document(int number) {
  std::string next = "c" + std::to_string((number + 1) % kDocuments) + ".xhtml";
  std::string document =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head><title>Part " +
      std::to_string(number) +
      "</title>\n<link rel=\"stylesheet\" href=\"../styles/book.css\"/></head>\n"
      "<body class=\"part\">\n<h2>Part " + std::to_string(number) + "</h2>\n"
      "<p><img src=\"../images/mark.png\" alt=\"mark\"/></p>\n";
  for (int paragraph = 0; document.size() < kDocumentSize; ++paragraph) {
    document += "<p>The keeper walked along the harbour wall and watched the "
                "boats come home in the <i>evening</i> fog, as every night";
    if (paragraph % 8 == 0) {
      document += "<a href=\"#fn" + std::to_string(paragraph) + "\" id=\"r" +
                  std::to_string(paragraph) + "\">*</a>";
    }
    document += ".</p>\n";
  }
  document += "<p id=\"fn0\">A note; <a href=\"" + next +
              "\">on to the next part</a>.</p>\n</body>\n</html>\n";
  return document;
}

// Writes folder/book.opf and its documents.  Returns the package's path.
std::string WriteBook(const std::string& folder) {
  std::filesystem::create_directories(folder + "/text");
  std::filesystem::create_directories(folder + "/styles");
  std::filesystem::create_directories(folder + "/images");
  WriteFile(folder + "/styles/book.css",
            "body { margin: 1em; }\nh2 { background: url(../images/mark.png) "
            "no-repeat; padding-left: 20px; }\n");
  WriteFile(folder + "/images/mark.png",
            std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'x'));
  std::string manifest;
  std::string spine;
  for (int i = 0; i < kDocuments; ++i) {
    WriteFile(folder + "/" + DocumentName(i), Document(i));
    manifest += "<item id=\"c" + std::to_string(i) + "\" href=\"" +
                DocumentName(i) + "\" media-type=\"application/xhtml+xml\"/>\n";
    spine += "<itemref idref=\"c" + std::to_string(i) + "\"/>\n";
  }
  WriteFile(folder + "/book.opf",
            "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\">\n"
            "<manifest>\n" + manifest + "</manifest>\n<spine>\n" + spine +
                "</spine>\n</package>\n");
  return folder + "/book.opf";
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// Reads every document whole, as `cat` would; returns the seconds taken.
double TimeReading(const std::string& folder, std::size_t* bytes_read) {
  auto start = std::chrono::steady_clock::now();
  std::string bytes;
  *bytes_read = 0;
  for (int i = 0; i < kDocuments; ++i) {
    leafwright::ReadWholeFile(folder + "/" + DocumentName(i), &bytes);
    *bytes_read += bytes.size();
  }
  return Seconds(start);
}

int RunBenchmark(const std::string& folder) {
  std::string package = WriteBook(folder);
  std::size_t bytes_read = 0;
  double reading = TimeReading(folder, &bytes_read);
  leafwright::ConversionRequest request;
  request.input_file_name = package;
  request.author = "Bench";
  request.title = "Book";
  request.complete = true;
  SilentReporter reporter;
  double processor_start = ProcessorSeconds();
  auto start = std::chrono::steady_clock::now();
  leafwright::ConversionOutcome outcome = leafwright::ConvertBook(request, reporter);
  double complete = Seconds(start);
  double processor = ProcessorSeconds() - processor_start;
  if (outcome != leafwright::ConversionOutcome::kSucceeded) {
    std::fprintf(stderr, "bench_complete_book: the conversion did not succeed\n");
    return 1;
  }
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%d documents, %.1f MB\n", kDocuments, bytes_read / 1e6);
  std::printf("reading every document: %8.3f s\n", reading);
  std::printf("complete book:          %8.3f s (%.1f times the reading; goal: "
              "at most 10)\n", complete, complete / reading);
  std::printf("  processor time:       %8.3f s (all threads, user and system)\n",
              processor);
  std::printf("peak memory:            %8.1f MB (goal: under 64)\n",
              usage.ru_maxrss / 1024.0);
  return 0;
}

}  // namespace

int main() {
  std::string folder =
      leafwright::bench::MakeTemporaryFolder("bench_complete_book");
  if (folder.empty()) return 1;
  int status = RunBenchmark(folder);
  std::filesystem::remove_all(folder);
  return status;
}
