#include "conversion/complete/complete_page_chain.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "conversion/book/book_kind.h"
#include "conversion/book/book_source.h"
#include "conversion/complete/book_styles.h"
#include "conversion/complete/complete_book.h"
#include "conversion/complete/document_pieces.h"
#include "conversion/complete/section_rewriter.h"
#include "conversion/files/spool.h"

namespace leafwright {
namespace {

// Pieces of the joined chain are cut after this many bytes, at a cell's end.
constexpr std::size_t kPieceSize = kSectionPieceBytes;
const std::string_view kCellEnd = "</p>\n<p>";

// Passes every message on but the success message, which is given once the
// pictures are in.
class HoldingBackSuccess : public Reporter {
 public:
  explicit HoldingBackSuccess(Reporter& reporter) : reporter_(reporter) {}
  void ReportMessage(const std::string& text) override {
    if (text.compare(0, kSuccessMessage.size(), kSuccessMessage) != 0) {
      reporter_.ReportMessage(text);
    }
  }
  void FatalStop(const std::string& text) override { reporter_.FatalStop(text); }
  void Progress(std::size_t done, std::size_t total,
                std::uint64_t bytes) override {
    reporter_.Progress(done, total, bytes);
  }
  bool CancelRequested() override { return reporter_.CancelRequested(); }

 private:
  Reporter& reporter_;
};

// What embedding the pictures of a page chain asks of the book: its files
// are in its folder; there are no documents and no ids to change.
class PictureHooks : public SectionHooks {
 public:
  PictureHooks(BookSource& source, const std::string& spool_folder)
      : styles_(source, spool_folder) {}
  std::string TakeId(std::string_view id) override { return std::string(id); }
  bool IsBookDocument(const std::string&) override { return false; }
  bool AddStyleSheet(const std::string&, std::string_view) override {
    return false;
  }
  void AddStyleText(std::string_view, std::string_view,
                    const std::string&) override {}
  std::string EmbedCssUrls(std::string_view css, const std::string& base) override {
    return styles_.EmbedUrls(css, base);
  }

 private:
  BookStyles styles_;
};

// Where the content policy goes in the joined chain's first piece: after the
// header's "<head>" row, before any edit.
std::size_t PolicyPlace(std::string_view piece,
                        const std::vector<SectionEdit>& edits) {
  const std::string_view head = "<head>\n";
  std::size_t at = piece.find(head);
  at = at == std::string_view::npos ? 0 : at + head.size();
  if (!edits.empty()) at = std::min(at, edits.front().begin);
  return at;
}

// Writes the joined chain from the spool to output, its pictures embedded.
void EmbedPictures(Spool& joined, const BookContext& book, TextFile& output) {
  FolderBookSource source(book.book_folder);
  PictureHooks hooks(source, BookFolder(book.output_file_name));
  TextSink write = [&output](std::string_view bytes) { output.WriteText(bytes); };
  auto no_links = [](const SectionEdit&) {};
  joined.Rewind();
  std::string pending;
  bool policy_written = false;
  char buffer[1 << 16];
  bool more = true;
  while (more) {
    std::size_t count = joined.Read(buffer, sizeof buffer);
    more = count > 0;
    pending.append(buffer, count);
    std::size_t cut = pending.size();
    if (more) {
      if (pending.size() < kPieceSize) continue;
      std::size_t cell_end = pending.rfind(kCellEnd);
      if (cell_end != std::string::npos) {
        cut = cell_end + kCellEnd.size();
      } else {
        // A page's text without a cell's end: cut at a tag's start.
        std::size_t begin = 0;
        std::string reopen;
        DocumentPieces(pending, 0, pending.size(), kPieceSize).Next(&begin, &cut, &reopen);
        if (cut == pending.size()) continue;
      }
    }
    std::string_view piece(pending.data(), cut);
    std::vector<SectionEdit> edits =
        PlanEmbeddedPictures(piece, std::string(), hooks);
    std::size_t begin = 0;
    if (!policy_written) {
      // The header's head, which holds no picture, opens with the policy.
      begin = PolicyPlace(piece, edits);
      write(piece.substr(0, begin));
      write(kContentPolicyRow);
      policy_written = true;
    }
    WriteEditedText(source, piece, begin, piece.size(), edits, write, no_links);
    pending.erase(0, cut);
  }
}

}  // namespace

ConversionOutcome ConvertCompletePageChain(TextFile& input, TextFile& output,
                                           const BookContext& book,
                                           Reporter& reporter,
                                           const PageChainJoiner& join_chain) {
  Spool joined(BookFolder(book.output_file_name));
  TextFile chain;
  if (int status = chain.OpenWriteTo(joined)) throw EInOutError(status);
  HoldingBackSuccess holding_back(reporter);
  ConversionOutcome outcome = join_chain(input, chain, book, holding_back);
  if (outcome != ConversionOutcome::kSucceeded) {
    output.Discard();
    return outcome;
  }
  EmbedPictures(joined, book, output);
  return ReportSuccess(output, book, reporter);
}

}  // namespace leafwright
