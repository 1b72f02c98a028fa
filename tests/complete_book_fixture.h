// What the complete-book tests share: the sample EPUB of examples/, its
// reading order, joining it through the conversion's own classes, and a
// look at the joined book through gumbo (its ids, its links, its sections).

#ifndef LEAFWRIGHT_TESTS_COMPLETE_BOOK_FIXTURE_H_
#define LEAFWRIGHT_TESTS_COMPLETE_BOOK_FIXTURE_H_

#include <string>
#include <vector>

#include "conversion/complete/section_pieces.h"
#include "conversion/driver.h"
#include "tests/test_support.h"

namespace leafwright {
namespace testing {

// examples/lighthouse.epub in the source tree.
std::string SampleEpubPath();

// The sample's content documents in reading order, as its spine lists them.
const std::vector<std::string>& SampleSpine();

// Joins the sample EPUB into dir / "book.html" with WriteCompleteBook and
// returns the joined book.  limits: which documents are read in pieces.
std::string JoinSampleEpub(const TempDir& dir,
                           const PieceLimits& limits = PieceLimits());

// Writes the complete book of the documents of a folder book (root: the
// folder, ending in '/') to root + output_name and returns it.
std::string JoinFolderBook(const std::string& root,
                           const std::vector<std::string>& documents,
                           const std::string& output_name = "book.html",
                           const PieceLimits& limits = PieceLimits());

// The joined book of a folder book around the given sections, for author
// "A" and title "T", with the given style elements in the head.
std::string FolderBook(const std::string& styles, const std::string& sections);

// Converts the package root + package_name (root ends in '/') to the
// complete book root + "out.html" through the driver, for author "A" and
// title "T", expects success and returns the book.
std::string JoinCompletePackage(const std::string& root,
                                const std::string& package_name = "book.opf");

// The DOM of the page at path as headless Chromium shows it once it has
// loaded.  Fails the test (and gives "") when Chromium is missing.
std::string DumpDom(const std::string& path);

// What the page that a browser opened wrote into itself: headless Chromium
// opens html (saved alone in an empty folder) without its content policy,
// so that the test's script may run, with script appended; the
// script must put its findings as the text of an element with the id
// "leafwright-report".  Fails the test (and gives "") when Chromium is
// missing or the report does not come.
std::string BrowserReport(const std::string& html, const std::string& script);

// The same for a page that is already written (and that writes its report
// itself), opened where it stands.
std::string BrowserReportOfFile(const std::string& path);

// An element of the joined book, as gumbo sees it.
struct ElementFacts {
  std::string tag;
  std::string id;
  std::string href;
  std::string src;
  std::string dir;
  std::string lang;
  std::string text;  // the text inside it, for sections
};

// Every element of the html, in document order.
std::vector<ElementFacts> ElementsOf(const std::string& html);

// The joined book without its content policy row, for a test that adds a
// script of its own to look at the book in a browser.
std::string WithoutContentPolicy(std::string html);

// Every data: URI in the text (in attributes and in url()s), in order; the
// content policy's sources are not URIs.
std::vector<std::string> DataUrisIn(const std::string& html);

// The bytes of a base64 data: URI; fails the test for a malformed one.
std::string DecodeDataUri(const std::string& uri);

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_COMPLETE_BOOK_FIXTURE_H_
