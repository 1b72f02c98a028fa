// A page chain's cells, as its reader gives them, written with their
// pictures embedded, a piece of some 128 KB at a time.

#include "conversion/complete/complete_page_chain.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Pieces of the joined chain are cut at a cell's end once they hold this many
// bytes; a cell larger than that is cut at a tag's start.
constexpr std::size_t kPieceSize = kSectionPieceBytes;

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

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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
        hooks_(source_, FolderOf(book.output_file_name)),
        output_(output),
        reporter_(reporter) {}

  void Write(std::string_view text) override {
    pending_.append(text.data(), text.size());
    given_ += text.size();
    if (pending_.size() < next_cut_) return;
    // A cell larger than a piece: cut at the last cell's end, or else at a
    // tag's start; with neither, wait for more.
    std::size_t cut = cell_end_;
    if (cut == 0) {
      std::size_t begin = 0;
      std::string reopen;
      DocumentPieces(pending_, 0, pending_.size(), kPieceSize)
          .Next(&begin, &cut, &reopen);
      if (cut == pending_.size()) cut = 0;
    }
    if (cut > 0) {
      WritePiece(cut);
    } else {
      next_cut_ = pending_.size() + kPieceSize;
    }
  }
  void CellEnded() override {
    cell_end_ = pending_.size();
    if (pending_.size() >= kPieceSize) WritePiece(pending_.size());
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
    cell_end_ = 0;
    next_cut_ = 2 * kPieceSize;
  }

  FolderBookSource source_;
  PictureHooks hooks_;
  TextFile& output_;
  Reporter& reporter_;
  std::string pending_;
  std::uint64_t given_ = 0;  // bytes given by Write
  std::size_t cell_end_ = 0;  // in pending_, 0 when no cell ended there
  // A piece without a cell's end is cut once pending_ holds this many bytes.
  std::size_t next_cut_ = 2 * kPieceSize;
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
