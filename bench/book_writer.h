// Generated books for the benchmark: a page chain in the machine-made page
// layout and an OPF package with one content document per spine entry.
//
// The text is made of words picked by a fixed pseudo-random sequence, so the
// same call writes the same bytes every time.

#ifndef LEAFWRIGHT_BENCH_BOOK_WRITER_H_
#define LEAFWRIGHT_BENCH_BOOK_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace leafwright {
namespace bench {

// A book written to disk.
struct WrittenBook {
  std::string folder;  // the book's folder, ending in '/'
  std::string input;   // the file a conversion starts from
  // Every file that a conversion reads, relative to folder, in reading
  // order: what copying the book costs is measured on these.
  std::vector<std::string> files;
  std::uint64_t bytes = 0;  // their total size
};

// A chain of `pages` pages of about page_bytes each, entered through
// folder/cover.html.  Each page has the twelve head lines, the navigation
// line with its link ('a' at the 64th character, the next page's name from
// the 174th), and rows of text cells (prose with inline tags and line breaks)
// and picture cells ("<img" at the 74th character); the last page has no
// link.
WrittenBook WritePageChain(const std::string& folder, int pages,
                           std::size_t page_bytes);

// folder/book.opf with `entries` manifest items and spine entries, and a
// content document of about document_bytes for each in folder/text/.  Every
// element of the package stands on a line of its own, with its id before its
// href, and the documents have their body tag on a line of its own, so every
// way of reading the package takes the same documents.
WrittenBook WritePackage(const std::string& folder, int entries,
                         std::size_t document_bytes);

}  // namespace bench
}  // namespace leafwright

#endif  // LEAFWRIGHT_BENCH_BOOK_WRITER_H_
