// How fast an HTML manual is joined, and in how much memory.
//
// Writes, in a temporary folder, a manual of 1,000 pages and one of 2,000
// pages of about 12 KB each, laid out as documentation tools lay theirs: an
// entry page whose contents list the chapters, chapters whose "next" leads
// to the next chapter only, sections that name their chapter as "up" and are
// listed in its menu, every page with a header and a footer bar (Next,
// Previous, Up) and a sidebar that lists every chapter, a search box, a
// picture.  Each is joined once (the complete book, as a manual always is)
// through the conversion library, and the seconds, the pages joined and
// the peak resident memory of the process so far are printed.  Then two
// manuals of one deeply nested chapter each: 100,000 nested <div>s (1.1
// MB), and 50,000 nested tables.  These are figures, not limits.
//
//   bench_manual

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "conversion/driver.h"

namespace {

using leafwright::bench::MakeTemporaryFolder;
using leafwright::bench::WriteFile;

constexpr int kSectionsPerChapter = 9;

std::string PageName(int chapter, int section) {
  return section == 0 ? "ch" + std::to_string(chapter) + ".html"
                      : "ch" + std::to_string(chapter) + "-s" + std::to_string(section) + ".html";
}

std::string Bar(const std::string& next, const std::string& previous, const std::string& up) {
  return "<div class=\"nav-panel\"><p>Next: <a href=\"" + next + "\" rel=\"next\">" + next +
         "</a>, Previous: <a href=\"" + previous + "\">" + previous + "</a>, Up: <a href=\"" +
         up + "\">" + up + "</a> [<a href=\"index.html\">Contents</a>]</p></div>\n";
}

std::string Sidebar(int chapters) {
  std::string sidebar = "<div class=\"sidebar\"><form action=\"search.html\"><input name=\"q\">"
                        "</form><ul>";
  for (int c = 1; c <= chapters; ++c) {
    sidebar += "<li><a href=\"" + PageName(c, 0) + "\">Chapter " + std::to_string(c) + "</a></li>";
  }
  return sidebar + "</ul></div>\n";
}

std::string Text(int chapter, int section) {
  std::string text;
  for (int p = 0; p < 40; ++p) {
    text += "<p>Paragraph " + std::to_string(p) + " of section " + std::to_string(section) +
            " of chapter " + std::to_string(chapter) +
            " says what the manual says here, at some length, and with <code>code</code>, "
            "<em>stress</em> and a <a href=\"" + PageName(chapter, 0) + "#top\">link</a>.</p>\n";
  }
  return text + "<p><img src=\"figure.png\" alt=\"figure\"></p>\n";
}

// Writes a manual of `chapters` chapters of kSectionsPerChapter sections.
void WriteManual(const std::string& folder, int chapters) {
  const std::string sidebar = Sidebar(chapters);
  std::string contents = "<ul>";
  for (int c = 1; c <= chapters; ++c) {
    contents += "<li><a href=\"" + PageName(c, 0) + "\">Chapter " + std::to_string(c) + "</a></li>";
  }
  WriteFile(folder + "/index.html",
            "<html><head><title>A Generated Manual</title><link rel=\"next\" href=\"ch1.html\">"
            "</head><body>" + Bar("ch1.html", "index.html", "index.html") + sidebar +
            "<h1>A Generated Manual</h1>" + contents + "</ul></body></html>\n");
  WriteFile(folder + "/figure.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(2000, 'p'));
  for (int c = 1; c <= chapters; ++c) {
    for (int s = 0; s <= kSectionsPerChapter; ++s) {
      std::string name = PageName(c, s);
      std::string next = s == 0 ? PageName(c % chapters + 1, 0)
                                : PageName(c, s % kSectionsPerChapter + 1);
      std::string up = s == 0 ? "index.html" : PageName(c, 0);
      std::string head = "<html><head><title>" + name + "</title>";
      if (s == 0) head += "<link rel=\"next\" href=\"" + next + "\">";
      head += "<link rel=\"up\" href=\"" + up + "\"></head><body>";
      std::string menu;
      if (s == 0) {
        menu = "<ul class=\"menu\">";
        for (int m = 1; m <= kSectionsPerChapter; ++m) {
          menu += "<li><a href=\"" + PageName(c, m) + "\">Section " + std::to_string(m) + "</a></li>";
        }
        menu += "</ul>";
      }
      std::string bar = Bar(next, up, up);
      WriteFile(folder + "/" + name, head + bar + sidebar + "<h2 id=\"top\">" + name + "</h2>" +
                                         menu + Text(c, s) + bar + "</body></html>\n");
    }
  }
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// An entry page whose next page is nested `depth` times in open and
// close, around a line of text.
void WriteNestedManual(const std::string& folder, int depth, const std::string& open,
                       const std::string& close) {
  WriteFile(folder + "/index.html",
            "<html><head><title>Nested</title><link rel=\"next\" href=\"deep.html\">"
            "</head><body><h1>Nested</h1></body></html>\n");
  std::string deep = "<html><head><title>Deep</title></head><body>\n";
  deep.reserve(deep.size() + depth * (open.size() + close.size()) + 100);
  for (int i = 0; i < depth; ++i) deep += open;
  deep += "The deepest text.";
  for (int i = 0; i < depth; ++i) deep += close;
  WriteFile(folder + "/deep.html", deep + "\n</body></html>\n");
}

// Joins the manual in folder; its time and its figures are printed after
// what.
bool JoinManualIn(const std::string& folder, const std::string& what) {
  leafwright::ConversionRequest request;
  request.input_file_name = folder + "/index.html";
  request.title = "Manual";
  request.output_name_chosen = true;
  request.save_dialog_file_name = folder + "/joined.html";
  leafwright::bench::SilentReporter reporter;
  auto start = std::chrono::steady_clock::now();
  leafwright::ConversionOutcome outcome = leafwright::ConvertBook(request, reporter);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (outcome != leafwright::ConversionOutcome::kSucceeded) {
    std::fprintf(stderr, "bench_manual: the %s was not joined\n", what.c_str());
    return false;
  }
  std::uintmax_t bytes = std::filesystem::file_size(folder + "/joined.html");
  std::printf("%s: %6.2f s, %6.1f MB joined, peak memory so far %6.1f MB\n", what.c_str(),
              seconds, bytes / 1e6, PeakKilobytes() / 1024.0);
  std::filesystem::remove_all(folder);
  return true;
}

bool JoinManual(const std::string& folder, int chapters) {
  std::filesystem::create_directory(folder);
  WriteManual(folder, chapters);
  char what[64];
  std::snprintf(what, sizeof what, "manual, %5d pages",
                chapters * (kSectionsPerChapter + 1) + 1);
  return JoinManualIn(folder, what);
}

bool JoinNestedManual(const std::string& folder, int depth, const std::string& open,
                      const std::string& close, const std::string& what) {
  std::filesystem::create_directory(folder);
  WriteNestedManual(folder, depth, open, close);
  return JoinManualIn(folder, what);
}

}  // namespace

int main() {
  std::string folder = MakeTemporaryFolder("bench_manual");
  if (folder.empty()) return 1;
  bool ok = JoinManual(folder + "/small", 100) && JoinManual(folder + "/large", 200) &&
            JoinNestedManual(folder + "/divs", 100000, "<div>", "</div>",
                             "manual, a page of 100,000 nested divs") &&
            JoinNestedManual(folder + "/tables", 50000, "<table><tr><td>",
                             "</td></tr></table>", "manual, a page of 50,000 nested tables");
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
