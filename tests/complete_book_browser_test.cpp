// The joined sample EPUB opened in a real browser (headless Chromium): saved
// alone in an empty folder, every picture must load and every in-book link
// must find its target, so the book works wherever it is saved.

#include <string>

#include "tests/complete_book_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::TempDir;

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
  std::string report = testing::BrowserReport(testing::JoinSampleEpub(joined),
                                              kReportScript);
  EXPECT_EQ("REPORT pictures=1 links=11 bad=[] END", report);
}

}  // namespace
}  // namespace leafwright
