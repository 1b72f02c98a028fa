// What the complete-book tests share: the sample EPUB of examples/, its
// reading order, joining it through the conversion's own classes, and a
// look at the joined book through gumbo (its ids, its links, its sections).

#ifndef LEAFWRIGHT_TESTS_COMPLETE_BOOK_FIXTURE_H_
#define LEAFWRIGHT_TESTS_COMPLETE_BOOK_FIXTURE_H_

#include <string>
#include <vector>

#include "conversion/driver.h"
#include "tests/test_support.h"

namespace leafwright {
namespace testing {

// examples/lighthouse.epub in the source tree.
std::string SampleEpubPath();

// The sample's content documents in reading order, as its spine lists them.
const std::vector<std::string>& SampleSpine();

// Joins the sample EPUB into dir / "book.html" with WriteCompleteBook and
// returns the joined book.
std::string JoinSampleEpub(const TempDir& dir);

// Writes the complete book of the documents of a folder book (root: the
// folder, ending in '/') to root + output_name and returns it.
std::string JoinFolderBook(const std::string& root,
                           const std::vector<std::string>& documents,
                           const std::string& output_name = "book.html");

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
