// The joined sample EPUB opened in a real browser (headless Chromium): saved
// alone in an empty folder, every picture must load and every in-book link
// must find its target, so the book works wherever it is saved.

#include <string>

#include "tests/complete_book_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;

// Appended to the copy that the browser opens: once the page has loaded, it
// writes what it found into the page, where --dump-dom shows it.
const char kReportScript[] = R"(
<script>
window.addEventListener('load', function () {
  var bad = [];
  var images = document.querySelectorAll('img');
  images.forEach(function (image) {
    if (!(image.complete && image.naturalWidth > 0)) {
      bad.push('picture ' + image.getAttribute('src').slice(0, 40));
    }
  });
  var links = document.querySelectorAll('a[href^="#"]');
  links.forEach(function (link) {
    var id = decodeURIComponent(link.getAttribute('href').slice(1));
    if (!document.getElementById(id)) bad.push('link ' + id);
  });
  var heading = getComputedStyle(document.querySelector('section h1'));
  if (heading.backgroundImage.indexOf('url("data:image/svg+xml') !== 0) {
    bad.push('heading background ' + heading.backgroundImage.slice(0, 40));
  }
  var sections = document.querySelectorAll('section');
  if (getComputedStyle(sections[3]).direction !== 'rtl') bad.push('direction');
  var report = document.createElement('pre');
  report.id = 'leafwright-report';
  report.textContent = 'REPORT pictures=' + images.length + ' links=' +
      links.length + ' bad=' + JSON.stringify(bad) + ' END';
  document.body.appendChild(report);
});
</script>
)";

std::string FindChromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser",
                           "/usr/bin/google-chrome"}) {
    if (testing::FileExists(path)) return path;
  }
  return std::string();
}

TEST(CompleteBookBrowserTest, PicturesLoadAndLinksFindTheirTargets) {
  std::string chromium = FindChromium();
  ASSERT_FALSE(chromium.empty())
      << "Chromium is needed (Debian package chromium; make test installs it)";
  TempDir joined;
  std::string book = testing::JoinSampleEpub(joined);
  TempDir alone;  // nothing but the book: no picture or sheet beside it
  WriteBytes(alone / "book.html", testing::WithoutContentPolicy(book) + kReportScript);
  TempDir profile;
  ProgramResult result = RunProgram(
      {chromium, "--headless", "--no-sandbox", "--disable-gpu",
       "--no-first-run", "--user-data-dir=" + profile.path(),
       "--virtual-time-budget=5000", "--dump-dom", "file://" + alone / "book.html"},
      std::string(), 120);
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  std::size_t report = result.standard_output.find("id=\"leafwright-report\">");
  ASSERT_NE(std::string::npos, report) << result.standard_output.substr(0, 2000);
  report = result.standard_output.find("REPORT ", report);
  std::string line = result.standard_output.substr(
      report, result.standard_output.find(" END", report) - report);
  EXPECT_EQ("REPORT pictures=1 links=11 bad=[]", line);
  EXPECT_EQ(testing::ListFolder(alone.path()), std::vector<std::string>{"book.html"});
}

// The DOM of the html file at path, as headless Chromium shows it once the
// page has loaded.
ProgramResult DumpDom(const std::string& chromium, const std::string& path) {
  TempDir profile;
  return RunProgram(
      {chromium, "--headless", "--no-sandbox", "--disable-gpu",
       "--no-first-run", "--user-data-dir=" + profile.path(),
       "--virtual-time-budget=3000", "--dump-dom", "file://" + path},
      std::string(), 120);
}

TEST(CompleteBookBrowserTest, TheBooksScriptsDoNotRun) {
  std::string chromium = FindChromium();
  ASSERT_FALSE(chromium.empty())
      << "Chromium is needed (Debian package chromium; make test installs it)";
  TempDir dir;
  WriteBytes(dir / "ch1.xhtml",
             "<html><head><script>document.documentElement.setAttribute("
             "'data-head-script', 'ran')</script></head><body>"
             "<p>Chapter text</p>"
             "<script>document.body.setAttribute('data-script', 'ran')</script>"
             "<img src=\"missing.png\" onerror=\"document.body.setAttribute("
             "'data-onerror', 'ran')\">"
             "<a id=\"go\" href=\"javascript:document.body.setAttribute("
             "'data-link', 'ran')\">go</a></body></html>");
  std::string book = testing::JoinFolderBook(dir.path(), {"ch1.xhtml"});
  ProgramResult result = DumpDom(chromium, dir / "book.html");
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_NE(std::string::npos, result.standard_output.find("Chapter text"));
  // A script that ran would have set its attribute: data-...="ran".
  EXPECT_EQ(std::string::npos, result.standard_output.find("=\"ran\""))
      << result.standard_output;
  // The markup stays as the book has it.
  EXPECT_NE(std::string::npos, book.find("onerror="));
}

}  // namespace
}  // namespace leafwright
