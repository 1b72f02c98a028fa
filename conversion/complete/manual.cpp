#include "conversion/complete/manual.h"

#include <string_view>
#include <unordered_set>

#include "conversion/book/book_source.h"
#include "conversion/book/manual_pages.h"
#include "conversion/book/text_encoding.h"
#include "conversion/complete/complete_book.h"
#include "conversion/complete/html/markup_bounds.h"
#include "conversion/complete/html/parsed_html.h"
#include "conversion/complete/html/xhtml_reading.h"
#include "conversion/complete/manual_links.h"
#include "conversion/complete/repeated_navigation.h"

namespace leafwright {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A page's text as the parser reads it: in UTF-8 (its declaration then
// says so) without a byte-order mark, an XHTML page's self-closed elements
// closed, and its nesting bounded, so that every parse of it costs time in
// proportion to its size.
void ReadyForParse(std::string* text) {
  if (IsXhtmlText(*text)) {
    if (std::optional<std::string> closed = CloseSelfClosedElements(*text)) {
      *text = std::move(*closed);
    }
  }
  if (std::optional<std::string> bounded = BoundMarkup(*text)) {
    *text = std::move(*bounded);
  }
}

std::string PageText(std::string bytes) {
  std::string text = TextInUtf8(std::move(bytes), TextKind::kMarkup);
  if (std::string_view(text).substr(0, 3) == kByteOrderMark) text.erase(0, 3);
  ReadyForParse(&text);
  return text;
}

// What a page says of the manual, read from the text the book will parse,
// its tree in memory of its own.
ManualPage ReadPageForOrder(std::string_view html, const std::string& name) {
  std::string text(html.substr(0, kLargestPageParse));
  ReadyForParse(&text);
  ParsedHtml parsed(text);
  return ReadManualPageTree(parsed.root(), name);
}

// The joined pages and every other name of one (a copy, a redirect, the
// folder of an index.html).
class BookNames {
 public:
  BookNames(const BookDocuments& pages,
            std::vector<std::pair<std::string, std::string>>* aliases) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      names_.insert(pages[i]);
      const std::string& name = pages[i];
      constexpr std::string_view kIndex = "index.html";
      if (name.size() >= kIndex.size() &&
          std::string_view(name).substr(name.size() - kIndex.size()) == kIndex &&
          (name.size() == kIndex.size() || name[name.size() - kIndex.size() - 1] == '/')) {
        aliases->emplace_back(name.substr(0, name.size() - kIndex.size()), name);
      }
    }
    for (const auto& alias : *aliases) names_.insert(alias.first);
  }
  bool Holds(const std::string& name) const { return names_.count(name) > 0; }

 private:
  std::unordered_set<std::string> names_;
};

// A joined page's text as the book takes it: ready for the parser, with
// its links that would lead out of the book made plain text.
std::string PageForBook(std::string bytes, const std::string& name,
                        const BookNames& names) {
  std::string text = PageText(std::move(bytes));
  if (std::optional<std::string> unlinked = UnlinkedOutOfBook(
          text, name, [&names](const std::string& target) { return names.Holds(target); })) {
    text = std::move(*unlinked);
  }
  return text;
}

// The manual's files, each joined page ready for the book (PageForBook).
class PagesForBook : public BookSource {
 public:
  PagesForBook(BookSource& files, const BookDocuments& pages, const BookNames& names)
      : files_(files), names_(names) {
    for (std::size_t i = 0; i < pages.size(); ++i) pages_.insert(pages[i]);
  }

  int ReadWhole(const std::string& name, std::string* bytes) override {
    if (int code = files_.ReadWhole(name, bytes)) return code;
    if (pages_.count(name)) *bytes = PageForBook(std::move(*bytes), name, names_);
    return 0;
  }
  std::string DisplayName(const std::string& name) const override {
    return files_.DisplayName(name);
  }
  std::string ComparableName(const std::string& name) const override {
    return files_.ComparableName(name);
  }

 private:
  BookSource& files_;
  const BookNames& names_;
  std::unordered_set<std::string> pages_;
};

}  // namespace

std::string ManualSuccessReason(std::size_t missing, bool bounded,
                                std::size_t not_joined) {
  std::string reason = MissingPagesReason(missing);
  auto add = [&reason](const std::string& part) {
    if (!reason.empty()) reason += "; ";
    reason += part;
  };
  if (not_joined == 1) add("1 page was not joined");
  if (not_joined > 1) add(std::to_string(not_joined) + " pages were not joined");
  if (bounded) {
    add("only the first " + std::to_string(kMostManualPages) + " pages were read");
  }
  return reason;
}

ConversionOutcome ConvertManual(TextFile& input, TextFile& output,
                                const BookContext& book, Reporter& reporter) {
  input.CloseText();
  FolderBookSource files(book.book_folder);
  const std::string entry = book.input_file_name.substr(book.book_folder.size());
  ManualOrder order = ReadManualOrder(files, entry, &reporter, ReadPageForOrder);
  if (order.pages.empty()) {
    return RejectWrongFormat(input, output, reporter, kNoManualPage);
  }
  PackageFacts facts;
  facts.aliases = order.aliases;
  BookNames names(order.pages, &facts.aliases);
  PagesForBook pages(files, order.pages, names);
  PagesWithoutNavigation source(pages, order.pages, reporter);
  WriteCompleteBook(source, order.pages, book, output, facts, &reporter);
  if (!order.missing_pages.empty()) reporter.MissingPages(order.missing_pages);
  return ReportSuccess(output, book, reporter,
                       ManualSuccessReason(order.missing, order.bounded, order.not_joined));
}

}  // namespace leafwright
