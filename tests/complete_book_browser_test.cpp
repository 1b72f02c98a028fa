// Joined books opened in a real browser (headless Chromium), each saved
// alone in an empty folder: every picture must load and every in-book link
// must find its target, so the book works wherever it is saved; each
// chapter must look as it does on its own; a style of one document must not
// reach another; SVG references must reach their own chapter's elements.

#include <string>
#include <vector>

#include "conversion/book/epub_archive.h"
#include "tests/complete_book_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::BrowserReport;
using testing::JoinFolderBook;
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

TEST(CompleteBookBrowserTest, PicturesLoadAndLinksFindTheirTargets) {
  TempDir joined;
  std::string report = BrowserReport(testing::JoinSampleEpub(joined), kReportScript);
  EXPECT_EQ("REPORT pictures=1 links=11 bad=[] END", report);
}

// How a page's headings and paragraphs look: one line for each, in order.
const char kDescribeStyles[] = R"js(
function describe(root) {
  var out = [];
  root.querySelectorAll('h1, h2, p').forEach(function (e) {
    var s = getComputedStyle(e);
    out.push(e.tagName.toLowerCase() + ' ' + [s.color, s.fontSize, s.fontStyle,
        s.fontWeight, s.textAlign, s.fontFamily, s.marginLeft].join(' / '));
  });
  return out.join(' ; ');
}
function report(text) {
  var pre = document.createElement('pre');
  pre.id = 'leafwright-report';
  pre.textContent = text;
  document.body.appendChild(pre);
}
)js";

std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (true) {
    std::size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end - at));
    if (end == std::string::npos) return parts;
    at = end + separator.size();
  }
}

// Each chapter of the sample, opened alone from the unpacked EPUB, looks as
// its section of the joined book does; every link of the table of contents
// lands on an element.
TEST(CompleteBookBrowserTest, ChaptersLookAsTheyDoAloneAndTheContentsLeadsOn) {
  TempDir unpacked;
  EpubArchive archive(testing::SampleEpubPath());
  ASSERT_EQ(0, archive.Open());
  for (const char* name :
       {"OEBPS/contents.xhtml", "OEBPS/text/chapter1.xhtml",
        "OEBPS/text/chapter2.xhtml", "OEBPS/text/chapter3.xhtml",
        "OEBPS/styles/book.css", "OEBPS/images/lamp.png", "OEBPS/images/wave.svg"}) {
    std::string bytes;
    ASSERT_EQ(0, archive.ReadWhole(name, &bytes));
    WriteBytes(unpacked / name, bytes);
  }
  std::vector<std::string> alone;
  for (const std::string& chapter : testing::SampleSpine()) {
    std::string path = unpacked / chapter;
    std::string script = path.substr(0, path.rfind('/') + 1) + "report.js";
    WriteBytes(script, std::string(kDescribeStyles) +
                           "window.addEventListener('load', function () {"
                           " report('REPORT ' + describe(document.body) + ' END'); });");
    std::string xhtml = testing::ReadBytes(path);
    xhtml.insert(xhtml.rfind("</body>"), "<script src=\"report.js\"></script>");
    WriteBytes(path, xhtml);
    std::string seen = testing::BrowserReportOfFile(path);
    ASSERT_EQ(0u, seen.find("REPORT ")) << chapter;
    alone.push_back(seen.substr(7, seen.size() - 11));
  }
  TempDir joined;
  std::string report = BrowserReport(
      testing::JoinSampleEpub(joined),
      std::string("<script>") + kDescribeStyles + R"js(
window.addEventListener('load', function () {
  var sections = [];
  document.querySelectorAll('body > section').forEach(function (section) {
    sections.push(describe(section));
  });
  var bad = [], links = document.querySelectorAll('nav a[href^="#"]');
  links.forEach(function (link) {
    var id = decodeURIComponent(link.getAttribute('href').slice(1));
    if (!document.getElementById(id)) bad.push(id);
  });
  report('CONTENTS ' + links.length + ' ' + bad.join(',') + ' || ' + sections.join(' || '));
});
</script>)js");
  std::vector<std::string> parts = SplitAt(report, " || ");
  ASSERT_EQ(alone.size() + 1, parts.size()) << report;
  EXPECT_EQ("CONTENTS 4 ", parts[0]);
  for (std::size_t i = 0; i < alone.size(); ++i) {
    EXPECT_FALSE(alone[i].empty());
    EXPECT_EQ(alone[i], parts[i + 1]) << testing::SampleSpine()[i];
  }
}

// A cover's own page style stays on the cover; a sheet that every document
// links still styles every one.
TEST(CompleteBookBrowserTest, ACoverStyleDoesNotReachTheNextChapter) {
  TempDir dir;
  WriteBytes(dir / "s.css", "p { color: rgb(0, 128, 0); }");
  WriteBytes(dir / "cover.xhtml",
             "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
             "<head><title/><link rel=\"stylesheet\" href=\"s.css\"/>"
             "<style>body{text-align:center;margin:0}</style></head>"
             "<body><p id=\"one\">Cover</p></body></html>");
  WriteBytes(dir / "c2.xhtml",
             "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
             "<head><link rel=\"stylesheet\" href=\"s.css\"/></head>"
             "<body><p id=\"two\">Chapter two</p></body></html>");
  std::string report = BrowserReport(
      JoinFolderBook(dir.path(), {"cover.xhtml", "c2.xhtml"}), R"js(<script>
window.addEventListener('load', function () {
  var one = getComputedStyle(document.getElementById('one'));
  var two = getComputedStyle(document.getElementById('two'));
  var pre = document.createElement('pre');
  pre.id = 'leafwright-report';
  pre.textContent = [one.textAlign, one.color, two.textAlign, two.color].join(' / ');
  document.body.appendChild(pre);
});
</script>)js");
  EXPECT_EQ("center / rgb(0, 128, 0) / start / rgb(0, 128, 0)", report);
}

// Pictures named only in srcset (of img, of picture's source) load; media
// are carried; a chapter's SVG whose gradient id another chapter took first
// still paints with its own.
TEST(CompleteBookBrowserTest, SrcsetMediaAndSvgReferencesWorkAfterARename) {
  EpubArchive archive(testing::SampleEpubPath());
  ASSERT_EQ(0, archive.Open());
  std::string lamp;
  ASSERT_EQ(0, archive.ReadWhole("OEBPS/images/lamp.png", &lamp));
  TempDir dir;
  WriteBytes(dir / "i/lamp.png", lamp);
  WriteBytes(dir / "i/v.mp4", "not really a video");
  auto chapter = [](const std::string& colour, const std::string& more) {
    return "<body><svg width=\"10\" height=\"10\"><defs><linearGradient id=\"paint\">"
           "<stop offset=\"0\" stop-color=\"" + colour + "\"/></linearGradient></defs>"
           "<rect class=\"box\" width=\"10\" height=\"10\" fill=\"url(#paint)\"/>"
           "</svg>" + more + "</body>";
  };
  WriteBytes(dir / "t/a.html", chapter("rgb(255, 0, 0)", ""));
  WriteBytes(dir / "t/b.html",
             chapter("rgb(0, 0, 255)",
                     "<img srcset=\"../i/lamp.png 1x, ../i/lamp.png 2x\">"
                     "<picture><source srcset=\"../i/lamp.png\">"
                     "<img src=\"../i/missing.png\"></picture>"
                     "<video src=\"../i/v.mp4\" poster=\"../i/lamp.png\"></video>"));
  std::string report = BrowserReport(
      JoinFolderBook(dir.path(), {"t/a.html", "t/b.html"}), R"js(<script>
window.addEventListener('load', function () {
  var out = [];
  document.querySelectorAll('.box').forEach(function (box) {
    var fill = getComputedStyle(box).fill;
    var id = fill.replace(/^url\("#?([^"]*)"\)$/, '$1').replace(/^.*#/, '');
    var gradient = document.getElementById(id);
    var stop = gradient && gradient.querySelector('stop');
    out.push(stop ? getComputedStyle(stop).stopColor : 'no gradient ' + fill);
  });
  document.querySelectorAll('img').forEach(function (image) {
    out.push(image.complete && image.naturalWidth > 0 ? 'loaded' : 'broken');
  });
  var video = document.querySelector('video');
  out.push(video.getAttribute('src').slice(0, 16), video.getAttribute('poster').slice(0, 15));
  var pre = document.createElement('pre');
  pre.id = 'leafwright-report';
  pre.textContent = out.join(' / ');
  document.body.appendChild(pre);
});
</script>)js");
  EXPECT_EQ("rgb(255, 0, 0) / rgb(0, 0, 255) / loaded / loaded / "
            "data:video/mp4;b / data:image/png;",
            report);
}

// The book's own scripts, in its head and body, in an event attribute and
// in a javascript: link, do not run: the complete book's content policy
// forbids them, while its markup stays as the book has it.
TEST(CompleteBookBrowserTest, TheBooksScriptsDoNotRun) {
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
  std::string dom = testing::DumpDom(dir / "book.html");
  EXPECT_NE(std::string::npos, dom.find("Chapter text"));
  // A script that ran would have set its attribute: data-...="ran".
  EXPECT_EQ(std::string::npos, dom.find("=\"ran\"")) << dom;
  EXPECT_NE(std::string::npos, book.find("onerror="));
}

}  // namespace
}  // namespace leafwright
