// Fuzzing the package reader, in both of its readings: the fuzzer's bytes
// are the package file book.opf (well-formed XML or not), beside three fixed
// content documents that it may name: c1.html, text/c2.html (in a
// subfolder) and c3.xhtml (UTF-16 with a byte-order mark).

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_book.h"

namespace {

const std::string kFirstDocument =
    "<html>\n<head><title>One</title></head>\n<body>\n<p>First.</p>\n"
    "</body>\n</html>\n";
const std::string kSecondDocument =
    "<?xml version=\"1.0\"?>\n<html><body class=\"c\"><p>Second.</p>"
    "</body></html>\n";

// "<body>\n<p>Third.</p>\n</body>\n" in UTF-16, little-endian, with its mark.
std::string ThirdDocument() {
  std::string utf16 = "\xff\xfe";
  for (char c : std::string("<body>\n<p>Third.</p>\n</body>\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  return utf16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const std::string third_document = ThirdDocument();
  leafwright::fuzz::ConvertAndCheck(
      {{"book.opf", leafwright::fuzz::BytesOf(data, size)},
       {"c1.html", kFirstDocument},
       {"text/c2.html", kSecondDocument},
       {"c3.xhtml", third_document}},
      "book.opf");
  return 0;
}
