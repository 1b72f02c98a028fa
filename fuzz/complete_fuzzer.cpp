// Fuzzing the complete book: the fuzzer's bytes are the first content
// document c1.xhtml of a fixed package, converted into the complete book.
// The package's second document links into the first, and a style sheet and
// a picture stand beside them for the first one to name.
//
// The same bytes are then planned as a document too large to be parsed
// whole, in pieces of 16 to 4096 bytes (the first byte chooses): the pieces
// must follow each other, and each edit must lie in its piece.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "conversion/complete/parse_ahead.h"
#include "conversion/complete/section_pieces.h"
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

// What the pieces ask of the book: ids renamed, every document the book's.
class PieceHooks : public leafwright::SectionHooks {
 public:
  std::string TakeId(std::string_view id) override { return "x-" + std::string(id); }
  bool IsBookDocument(const std::string&) override { return true; }
  bool AddStyleSheet(const std::string&, std::string_view) override { return false; }
  void AddStyleText(std::string_view, std::string_view, const std::string&) override {}
  std::string EmbedCssUrls(std::string_view css, const std::string&) override {
    return std::string(css);
  }
};

void Fail(const char* what, std::size_t a, std::size_t b) {
  std::fprintf(stderr, "pieces: %s (%zu, %zu)\n", what, a, b);
  std::abort();
}

void PlanInPieces(const std::uint8_t* data, std::size_t size) {
  std::size_t piece_bytes = std::size_t{16} << (size > 0 ? data[0] % 9 : 0);
  std::unique_ptr<leafwright::ParsedDocument> document = leafwright::ParseDocument(
      leafwright::fuzz::BytesOf(data, size), /*xhtml=*/true, /*largest_parse=*/0);
  PieceHooks hooks;
  leafwright::SectionPieces pieces(document->html, "c1.xhtml", hooks, piece_bytes);
  leafwright::SectionPlan piece;
  std::size_t written = 0;
  while (pieces.Next(&piece)) {
    if (piece.body_begin < written || piece.body_end < piece.body_begin ||
        piece.body_end > document->html.size()) {
      Fail("piece out of order", piece.body_begin, piece.body_end);
    }
    for (const leafwright::SectionEdit& edit : piece.edits) {
      if (edit.begin < piece.body_begin || edit.end < edit.begin ||
          edit.end > piece.body_end) {
        Fail("edit outside its piece", edit.begin, edit.end);
      }
    }
    written = piece.body_end;
  }
}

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
  PlanInPieces(data, size);
  return 0;
}
