// Joining a page chain: the header, the cells that the reader gives
// (page_chain_reader.h), and the footer.

#include "conversion/plain/page_chain.h"

#include <optional>
#include <string>
#include <string_view>

#include "conversion/book/page_chain_reader.h"
#include "conversion/plain/book_frame.h"

namespace leafwright {
namespace {

// The cells go straight to the output; each page done is reported.
class OutputCells : public PageChainCells {
 public:
  OutputCells(TextFile& output, Reporter& reporter)
      : output_(output), reporter_(reporter) {}
  void Write(std::string_view text) override { output_.WriteText(text); }
  void PageDone(std::size_t pages) override {
    ReportProgress(reporter_, pages, 0, output_.bytes_written());
  }

 private:
  TextFile& output_;
  Reporter& reporter_;
};

}  // namespace

std::string PageChainHeader(const BookContext& book) {
  return BookHeader(
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
      "\"http://www.w3.org/TR/html4/strict.dtd\">",
      "", book);
}

ConversionOutcome ConvertPageChain(TextFile& input, TextFile& output,
                                   const BookContext& book,
                                   Reporter& reporter) {
  output.WriteText(PageChainHeader(book));
  OutputCells cells(output, reporter);
  std::optional<std::string> wrong_format =
      ReadPageChain(input, book.book_folder, cells);
  if (wrong_format) {
    return RejectWrongFormat(input, output, reporter, *wrong_format);
  }
  output.WriteText(kBookFooter);
  return ReportSuccess(output, book, reporter);
}

}  // namespace leafwright
