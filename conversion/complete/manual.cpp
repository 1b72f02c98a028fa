#include "conversion/complete/manual.h"

#include <string_view>
#include <unordered_set>

#include "conversion/book/book_source.h"
#include "conversion/book/manual_pages.h"
#include "conversion/book/text_encoding.h"
#include "conversion/complete/complete_book.h"
#include "conversion/complete/repeated_navigation.h"

namespace leafwright {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A page's text in UTF-8 (its declaration then says so), without a
// byte-order mark.
std::string PageText(std::string bytes) {
  std::string text = TextInUtf8(std::move(bytes), TextKind::kMarkup);
  if (std::string_view(text).substr(0, 3) == kByteOrderMark) text.erase(0, 3);
  return text;
}

// The manual's files, with the repeated navigation cut from its pages.
class ManualSource : public BookSource {
 public:
  ManualSource(BookSource& files, const BookDocuments& pages,
               RepeatedNavigation& navigation)
      : files_(files), navigation_(navigation) {
    for (std::size_t i = 0; i < pages.size(); ++i) pages_.insert(pages[i]);
  }

  int ReadWhole(const std::string& name, std::string* bytes) override {
    if (int code = files_.ReadWhole(name, bytes)) return code;
    if (pages_.count(name)) {
      std::string text = PageText(std::move(*bytes));
      *bytes = RepeatedNavigation::CutOut(text, navigation_.Cuts(text, name));
    }
    return 0;
  }
  std::string DisplayName(const std::string& name) const override {
    return files_.DisplayName(name);
  }

 private:
  BookSource& files_;
  RepeatedNavigation& navigation_;
  std::unordered_set<std::string> pages_;
};

// Learns what the pages repeat, each page read once; a page that cannot be
// read now is left to the book, which stops on it.
void LearnNavigation(BookSource& files, const BookDocuments& pages,
                     RepeatedNavigation* navigation, Reporter& reporter) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string bytes;
    if (files.ReadWhole(pages[i], &bytes) == 0) {
      navigation->Learn(PageText(std::move(bytes)), pages[i]);
    }
    if (reporter.CancelRequested()) throw CancelRequest();
  }
}

}  // namespace

std::string ManualSuccessReason(std::size_t missing, bool bounded) {
  std::string reason = MissingPagesReason(missing);
  if (bounded) {
    if (!reason.empty()) reason += "; ";
    reason += "only the first " + std::to_string(kMostManualPages) +
              " pages were read";
  }
  return reason;
}

ConversionOutcome ConvertManual(TextFile& input, TextFile& output,
                                const BookContext& book, Reporter& reporter) {
  input.CloseText();
  FolderBookSource files(book.book_folder);
  const std::string entry = book.input_file_name.substr(book.book_folder.size());
  ManualOrder order = ReadManualOrder(files, entry, &reporter);
  if (order.pages.empty()) {
    return RejectWrongFormat(input, output, reporter, kNoManualPage);
  }
  RepeatedNavigation navigation(order.pages);
  LearnNavigation(files, order.pages, &navigation, reporter);
  ManualSource source(files, order.pages, navigation);
  PackageFacts facts;
  facts.aliases = order.aliases;
  WriteCompleteBook(source, order.pages, book, output, facts, &reporter);
  return ReportSuccess(output, book, reporter,
                       ManualSuccessReason(order.missing, order.bounded));
}

}  // namespace leafwright
