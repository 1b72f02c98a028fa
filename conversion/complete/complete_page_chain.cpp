// A page chain's cells, as its reader gives them, written with their
// pictures embedded, a piece of some 128 KB at a time.

#include "conversion/complete/complete_page_chain.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/book/book_kind.h"
#include "conversion/book/book_source.h"
#include "conversion/book/page_chain_reader.h"
#include "conversion/complete/css/book_styles.h"
#include "conversion/complete/complete_book.h"
#include "conversion/complete/edited_text.h"
#include "conversion/complete/html/document_pieces.h"
#include "conversion/complete/section_pieces.h"
#include "conversion/complete/section_plan.h"

namespace leafwright {
namespace {

// The joined chain is looked at every kReadSize bytes; once kPieceSize
// bytes wait, they are cut after the last cell's end ("</p>" LF "<p>"), or
// for a cell larger than that at a tag's start.  (Where the pieces are cut
// decides how markup that runs over a cell's end is read, so the cuts stay
// where they have always been.)
constexpr std::size_t kReadSize = 1 << 16;
constexpr std::size_t kPieceSize = kSectionPieceBytes;
const std::string_view kCellEnd = "</p>\n<p>";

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

// The joined chain, header, cells and footer, written to the output with
// its pictures embedded, a piece at a time.
class PictureCells : public PageChainCells {
 public:
  PictureCells(const BookContext& book, TextFile& output, Reporter& reporter)
      : source_(book.book_folder),
        hooks_(source_, BookFolder(book.output_file_name)),
        output_(output),
        reporter_(reporter) {}

  void Write(std::string_view text) override {
    while (!text.empty()) {
      std::size_t take = std::min(text.size(), kReadSize - given_ % kReadSize);
      pending_.append(text.data(), take);
      given_ += take;
      text.remove_prefix(take);
      if (given_ % kReadSize == 0) CutPiece();
    }
  }
  void PageDone(std::size_t pages) override {
    // the bytes of the chain so far, as the page chain mode counts them
    ReportProgress(reporter_, pages, 0, given_);
  }
  // Writes what waits.
  void Finish() {
    if (!pending_.empty() || !policy_written_) WritePiece(pending_.size());
  }

 private:
  // Writes a piece when enough waits and it can be cut.
  void CutPiece() {
    if (pending_.size() < kPieceSize) return;
    std::size_t cut = pending_.rfind(kCellEnd);
    if (cut != std::string::npos) {
      cut += kCellEnd.size();
    } else {
      std::size_t begin = 0;
      std::string reopen;
      DocumentPieces(pending_, 0, pending_.size(), kPieceSize)
          .Next(&begin, &cut, &reopen);
      if (cut == pending_.size()) return;
    }
    WritePiece(cut);
  }

  // Writes pending_[0, cut) with its pictures embedded.
  void WritePiece(std::size_t cut) {
    TextSink write = [this](std::string_view bytes) { output_.WriteText(bytes); };
    std::string_view piece(pending_.data(), cut);
    std::vector<SectionEdit> edits =
        PlanEmbeddedPictures(piece, std::string(), hooks_);
    std::size_t begin = 0;
    if (!policy_written_) {
      // The header's head, which holds no picture, opens with the policy.
      begin = PolicyPlace(piece, edits);
      write(piece.substr(0, begin));
      write(kContentPolicyRow);
      policy_written_ = true;
    }
    WriteEditedText(source_, piece, begin, piece.size(), edits, write,
                    [](const SectionEdit&) {});
    pending_.erase(0, cut);
  }

  FolderBookSource source_;
  PictureHooks hooks_;
  TextFile& output_;
  Reporter& reporter_;
  std::string pending_;
  std::uint64_t given_ = 0;  // bytes given by Write
  bool policy_written_ = false;
};

}  // namespace

ConversionOutcome ConvertCompletePageChain(TextFile& input, TextFile& output,
                                           const BookContext& book,
                                           Reporter& reporter,
                                           const PageChainFrame& frame) {
  PictureCells cells(book, output, reporter);
  cells.Write(frame.header);
  std::optional<std::string> wrong_format =
      ReadPageChain(input, book.book_folder, cells);
  if (wrong_format) {
    return RejectWrongFormat(input, output, reporter, *wrong_format);
  }
  cells.Write(frame.footer);
  cells.Finish();
  return ReportSuccess(output, book, reporter);
}

}  // namespace leafwright
