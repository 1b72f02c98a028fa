// The page walk with its link step and text pass, and the cell copy.  See
// page_chain_reader.h for the layout of the pages and what the cells give.

#include "conversion/book/page_chain_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "conversion/book/book_source.h"
#include "conversion/book/text_encoding.h"
#include "conversion/files/file_system.h"
#include "conversion/files/report.h"

namespace leafwright {
namespace {

constexpr char kLf = '\n';

// Where the link stands: counted from the first character after the page's
// twelfth LF, the 64th character is 'a' when there is a link, and the next
// page's name begins at the 174th.
constexpr int kLinesBeforeLink = 12;
constexpr int kLinkMarkPlace = 64;
constexpr int kLinkNamePlace = 174;
constexpr char kLinkMark = 'a';
constexpr char kLinkNameEnd = '"';

// The first characters of the lines that hold cells.
constexpr std::size_t kLineWindowSize = 11;
constexpr std::string_view kTextCellStart = "  <td><font";
constexpr std::string_view kPictureLineStart = "  <td align";
// A picture line: the 13th to 73rd characters are passed over, and the 74th
// to 77th must be "<img".
constexpr int kPictureLeadIn = 61;
constexpr std::string_view kPictureTag = "<img";
// What ends a cell.
constexpr std::string_view kCellEnd = "</f";

// The pieces that the text pass adds around the cells.  Every piece goes to
// the cells' writer in the order it is taken, so a run of copied characters
// goes out whole, with the same bytes as if it had been gathered a character
// at a time in pieces of 255.
constexpr std::string_view kTextCellClose = "</p>\n<p>";
constexpr std::string_view kPictureOpen = "<center><img";
constexpr std::string_view kPictureClose = "</center></p>\n<p>";

// Moves past count characters, whatever they are, or to the end of the page
// when fewer are left.
void SkipCharacters(TextFile& page, std::size_t count) {
  while (count > 0) {
    std::string_view text = page.BufferedText();
    if (text.empty()) return;
    std::size_t step = std::min(count, text.size());
    page.Skip(step);
    count -= step;
  }
}

// Reads count characters (at least one), whatever they are, and returns the
// last one: the end marker when the page ends first.
char ReadCharacters(TextFile& page, std::size_t count) {
  SkipCharacters(page, count - 1);
  return page.NextChar();
}

// Reads characters until `wanted` has been read; false when the page ends
// first.
bool SkipThrough(TextFile& page, char wanted) {
  return ReadThrough(page, wanted, [](std::string_view) {});
}

enum class LinkStep {
  kTooFewLines,  // the page ends before its twelfth LF: wrong format
  kNoLink,
  kLink,
  kUnendedName,  // the page ends inside the link name: wrong format
};

// Reads the link of a page from its start.  For a link, *name receives the
// next page's name: from the 174th character after the twelfth LF up to the
// double quote, CR and LF included.
LinkStep ReadLink(TextFile& page, std::string* name) {
  for (int lines = 0; lines < kLinesBeforeLink; ++lines) {
    if (!SkipThrough(page, kLf)) return LinkStep::kTooFewLines;
  }
  // The 64th character after the twelfth LF: at the end of the page it is
  // the end marker, which is no link.
  if (ReadCharacters(page, kLinkMarkPlace) != kLinkMark) {
    return LinkStep::kNoLink;
  }
  // The 65th to the 173rd are passed over; the name runs from the 174th up
  // to the double quote.
  name->clear();
  SkipCharacters(page, kLinkNamePlace - kLinkMarkPlace - 1);
  bool name_ended =
      ReadThrough(page, kLinkNameEnd, [name](std::string_view text) {
        // Of a name that no file can have, no more is kept than shows it.
        *name += text.substr(0, kLongestBookName - std::min(
                                    name->size(), kLongestBookName));
      });
  return name_ended ? LinkStep::kLink : LinkStep::kUnendedName;
}

// One text pass over a page read from its start: every line is looked at,
// and the text and picture cells go to the cells' writer.
//
// Every wait for a character also ends at the end of the page.  Then what
// the cell gave so far stays, the cell gets no closing piece, and the pass
// ends (the page is AtEnd from there on).
//
// The places of the layout are counted in the page's own bytes; a page in
// another encoding than UTF-8 has what it gives converted on its way out.
class TextPass {
 public:
  TextPass(TextFile& page, PageChainCells& cells, const TextEncoding& encoding)
      : page_(page), cells_(cells) {
    if (encoding.form == TextEncoding::Form::kOther) {
      converter_ = std::make_unique<Utf8Converter>(encoding.name);
    }
  }

  void Run() {
    while (!page_.AtEnd()) LookAtLine();
    if (converter_) {
      converted_.clear();
      converter_->Finish(&converted_);
      cells_.Write(converted_);
    }
  }

 private:
  void LookAtLine() {
    std::string line_window;
    char c = ReadLineWindow(&line_window);
    if (line_window == kTextCellStart) {
      TakeTextCell(c);
    } else if (line_window == kPictureLineStart) {
      TakePictureLine();
    } else {
      PassOverLine(c);
    }
  }

  // Fills the window with the line's first characters (at most 11, without
  // the LF) and returns the character that ended it: the LF or the 12th.
  // When all twelve stand in the buffered text they are taken from there.
  char ReadLineWindow(std::string* line_window) {
    std::string_view text = page_.BufferedText();
    if (text.size() > kLineWindowSize) {
      std::size_t lf = text.substr(0, kLineWindowSize).find(kLf);
      std::size_t length = lf == std::string_view::npos ? kLineWindowSize : lf;
      line_window->assign(text.substr(0, length));
      char ending = text[length];
      page_.Skip(length + 1);
      return ending;
    }
    char c = page_.NextChar();
    while (line_window->size() < kLineWindowSize && c != kLf) {
      *line_window += c;
      c = page_.NextChar();
    }
    return c;
  }

  // c: the character after the window.  The cell's text begins after the
  // first '>' from there on.
  void TakeTextCell(char c) {
    if (c != '>' && !SkipThrough(page_, '>')) return;
    CopyCell(kTextCellClose);
  }

  // The line's 13th to 73rd characters are passed over; a picture's "<img"
  // stands at the 74th.  An LF before the 78th character ends the line.  The
  // 12th character is not looked at: the count runs on even when it is the
  // line's LF.
  void TakePictureLine() {
    char c = kEndMarker;
    for (int i = 0; i < kPictureLeadIn; ++i) {
      c = page_.NextChar();
      if (c == kLf) return;
    }
    std::string image_probe;
    for (std::size_t i = 0; i < kPictureTag.size(); ++i) {
      c = page_.NextChar();
      if (c == kLf) return;
      image_probe += c;
    }
    if (image_probe != kPictureTag) {
      PassOverLine(c);
      return;
    }
    Add(kPictureOpen);
    CopyCell(kPictureClose);
  }

  // c: the last character read on the line.
  void PassOverLine(char c) {
    if (c != kLf && c != kEndMarker) SkipThrough(page_, kLf);
  }

  // Copies characters up to the first "</f", other tags included, then passes
  // over the rest of that line and adds the closing piece.
  //
  // Every '<' starts a tag probe: the '<' and the two characters after it.
  // "</f" ends the cell; any other probe is copied, and the next '<' is
  // sought after it.  The probes that stand whole in the buffered text are
  // looked at there, and the text up to the first one that ends the cell
  // or runs past the buffered text is copied at once.
  void CopyCell(std::string_view closing) {
    for (;;) {
      std::string_view text = page_.BufferedText();
      if (text.empty()) return;  // the page ended
      std::size_t probe_start = FirstProbeToRead(text);
      if (probe_start == std::string_view::npos) {
        Add(text);
        page_.Skip(text.size());
        continue;
      }
      Add(text.substr(0, probe_start));
      page_.Skip(probe_start + 1);  // the '<'
      std::string tag_probe = ReadTagProbe();
      if (tag_probe == kCellEnd) {
        SkipThrough(page_, kLf);
        Add(closing);
        return;
      }
      Add(tag_probe);
      if (tag_probe.size() < kCellEnd.size()) return;  // the page ended
    }
  }

  // In text whose copy starts with no probe under way: where the first probe
  // stands that is "</f" or runs past the end of text, or npos when every
  // probe in text stands whole and is copied.
  static std::size_t FirstProbeToRead(std::string_view text) {
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + kCellEnd.size())) {
      if (text.size() - at < kCellEnd.size() ||
          text.compare(at, kCellEnd.size(), kCellEnd) == 0) {
        return at;
      }
    }
    return std::string_view::npos;
  }

  // '<' (read already) and the two characters after it, whatever they are;
  // fewer when the page ends first.
  std::string ReadTagProbe() {
    std::string tag_probe(1, '<');
    while (tag_probe.size() < kCellEnd.size()) {
      char c = page_.NextChar();
      if (c == kEndMarker) break;
      tag_probe += c;
    }
    return tag_probe;
  }

  void Add(std::string_view piece) {
    if (!converter_) {
      cells_.Write(piece);
      return;
    }
    converted_.clear();
    converter_->Convert(piece, &converted_);
    cells_.Write(converted_);
  }

  TextFile& page_;
  PageChainCells& cells_;
  std::unique_ptr<Utf8Converter> converter_;  // for a page not in UTF-8
  std::string converted_;
};

// The pages taken in one conversion, known by device and inode, so that a
// link back to one of them is seen however its path is spelled.
class TakenPages {
 public:
  // Counts the page at path as taken; false when it was taken already.  A
  // path that names no file counts as a new page (its open will fail).
  bool Take(const std::string& path) {
    FileInfo info;
    if (!Files().Inspect(path, &info).ok()) return true;
    return taken_.insert({info.volume, info.index}).second;
  }

 private:
  std::set<std::pair<std::uint64_t, std::uint64_t>> taken_;
};

// Opens the input's current page from its start; a page that cannot be
// opened stops the conversion.
void OpenPage(TextFile& page) {
  if (page.OpenRead() != 0) {
    RaiseFatalStop("Fatal error! Unable to open file: " + page.name(),
                   page.failure_reason());
  }
}

// What a page lacks, for the wrong-format message.
const char* WrongFormatReason(LinkStep link) {
  switch (link) {
    case LinkStep::kTooFewLines: return "a page ends before its twelfth line";
    case LinkStep::kUnendedName: return "a page ends inside its link name";
    default: return "no link to a next page";
  }
}

}  // namespace

std::optional<std::string> ReadPageChain(TextFile& input,
                                         const std::string& book_folder,
                                         PageChainCells& cells) {
  TakenPages taken;
  taken.Take(input.name());  // the cover page
  unsigned link_count = 0;  // LinkCount
  bool more_pages = true;   // MorePages
  std::size_t pages_done = 0;
  while (more_pages) {
    OpenPage(input);
    std::string name;
    LinkStep link = ReadLink(input, &name);
    if (link == LinkStep::kTooFewLines || link == LinkStep::kUnendedName ||
        (link == LinkStep::kNoLink && link_count == 0)) {
      return std::string(WrongFormatReason(link));
    }
    std::string next_page_path;  // NextPagePath
    if (link == LinkStep::kLink) {
      ++link_count;
      next_page_path = book_folder + name;
      if (name.size() >= kLongestBookName) {  // only its start was kept
        RaiseFatalStop("Fatal error! Unable to open file: " + next_page_path +
                           "...",
                       FailureReason(206));
      }
      // The book ends at its folder: a page named by an absolute path, or
      // one that climbs out of the folder by "..", cannot be opened.
      if (!JoinBookName("", name)) {
        RaiseFatalStop("Fatal error! Unable to open file: " + next_page_path,
                       kOutsideTheBook);
      }
      // A link back to a page already taken ends the walk here.
      more_pages = taken.Take(next_page_path);
    } else {
      more_pages = false;  // the last page
    }
    input.Rewind();  // the text pass reads the page from its start again
    TextEncoding encoding = EncodingOfFile(input, TextKind::kMarkup);
    TextPass(input, cells, encoding).Run();
    input.CloseText();
    cells.PageDone(++pages_done);
    if (more_pages) input.SetName(next_page_path);
  }
  return std::nullopt;
}

}  // namespace leafwright
