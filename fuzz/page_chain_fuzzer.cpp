// Fuzzing the page chain.  The fuzzer's bytes are the book's pages, cut at
// every byte 0x1e (at most eight pages): the first is cover.html, the next
// ones page2.html to page8.html, the names that the sample book's links use.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_book.h"

namespace {

constexpr char kPageSeparator = '\x1e';
constexpr int kMaxPages = 8;

std::string PageName(int page) {
  return page == 0 ? "cover.html" : "page" + std::to_string(page + 1) + ".html";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string bytes = leafwright::fuzz::BytesOf(data, size);
  leafwright::fuzz::BookFiles files;
  std::size_t start = 0;
  for (int page = 0; page < kMaxPages; ++page) {
    std::size_t end = bytes.find(kPageSeparator, start);
    if (end == std::string::npos || page + 1 == kMaxPages) end = bytes.size();
    files.emplace_back(PageName(page), bytes.substr(start, end - start));
    if (end == bytes.size()) break;
    start = end + 1;
  }
  leafwright::fuzz::ConvertAndCheck(files, "cover.html");
  return 0;
}
