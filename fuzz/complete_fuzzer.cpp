// Fuzzing the complete book: the fuzzer's bytes are the first content
// document c1.xhtml of a fixed package, converted into the complete book.
// The package's second document links into the first, and a style sheet and
// a picture stand beside them for the first one to name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_book.h"

namespace {

const std::string kPackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">\n"
    "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
    "<dc:title>Fuzzed</dc:title><dc:creator>Nobody</dc:creator>\n"
    "</metadata>\n"
    "<manifest>\n"
    "<item id=\"c1\" href=\"c1.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
    "<item id=\"c2\" href=\"text/c2.xhtml\" "
    "media-type=\"application/xhtml+xml\"/>\n"
    "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n"
    "<item id=\"leaf\" href=\"images/leaf.svg\" media-type=\"image/svg+xml\"/>\n"
    "</manifest>\n"
    "<spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/></spine>\n"
    "</package>\n";

const std::string kSecondDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" dir=\"rtl\" lang=\"ar\">\n"
    "<head><link rel=\"stylesheet\" href=\"../style.css\"/></head>\n"
    "<body><p id=\"n1\">Back to <a href=\"../c1.xhtml#n1\">the note</a>.</p>"
    "<img src=\"../images/leaf.svg\" alt=\"leaf\"/></body>\n</html>\n";

const std::string kStyleSheet =
    "body { background: url(\"images/leaf.svg\"); }\n";

const std::string kPicture =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
    "<rect width=\"8\" height=\"8\" fill=\"green\"/></svg>\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  leafwright::fuzz::ConvertAndCheck(
      {{"book.opf", kPackage},
       {"c1.xhtml", leafwright::fuzz::BytesOf(data, size)},
       {"text/c2.xhtml", kSecondDocument},
       {"style.css", kStyleSheet},
       {"images/leaf.svg", kPicture}},
      "book.opf", /*complete=*/true);
  return 0;
}
