// Copying the body of one content document: the body line is sought line by
// line, the rest of the document is copied a span of text at a time and
// written in pieces, each cleaned of its first closing tags before it goes
// out.
//
// The steps read the document through a text source: the open TextFile
// itself when the document reads as UTF-8, its UTF-8 form converted a block
// at a time (ConvertedText) when it is in another encoding, or a UTF-16
// document's UTF-8 form in memory (MemoryText).  All give AtEnd,
// ReadRawLine, BufferedText and Skip with the same meaning.

#include "conversion/plain/body_copier.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "conversion/files/report.h"
#include "conversion/files/text_file.h"
#include "conversion/book/text_encoding.h"

namespace leafwright {
namespace {

constexpr char kLf = '\n';
constexpr std::string_view kBodyLineMark = "<body";
constexpr char kBodyStart = '>';
constexpr std::string_view kClosingTags[] = {"</body>", "</html>"};

// A piece of the body goes out when its line ends or when it holds this many
// characters.
constexpr std::size_t kBodyChunkLimit = 255;

// Deletes the first "</body>" of the piece, then the first "</html>" of what
// remains.
void CleanBodyChunk(std::string& body_chunk) {
  for (std::string_view tag : kClosingTags) {
    std::size_t at = body_chunk.find(tag);
    if (at != std::string::npos) body_chunk.erase(at, tag.size());
  }
}

// Writes the piece without its first "</body>" and then its first "</html>".
void WriteCleaned(std::string_view piece, TextFile& output) {
  bool has_closing_tag = false;
  for (std::string_view tag : kClosingTags) {
    has_closing_tag = has_closing_tag || piece.find(tag) != std::string::npos;
  }
  if (!has_closing_tag) {
    output.WriteText(piece);
    return;
  }
  std::string body_chunk(piece);
  CleanBodyChunk(body_chunk);
  output.WriteText(body_chunk);
}

// A document's text held in memory, read as the file layer reads a file: up
// to its end or to a byte 26 in it.
class MemoryText {
 public:
  explicit MemoryText(std::string_view text)
      : text_(text.substr(0, text.find(kEndMarker))) {}

  bool AtEnd() const { return at_ == text_.size(); }
  std::string_view BufferedText() const { return text_.substr(at_); }
  void Skip(std::size_t count) { at_ += std::min(count, text_.size() - at_); }
  std::string ReadRawLine() {
    std::size_t lf = text_.find(kLf, at_);
    std::size_t end = lf == std::string_view::npos ? text_.size() : lf;
    std::string line(text_.substr(at_, end - at_));
    at_ = lf == std::string_view::npos ? end : lf + 1;
    return line;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A document in an 8-bit or multi-byte encoding, read through the open
// file and turned into UTF-8 a block at a time, so that no more than a
// block of it is held.  Like the file, its text ends at its first byte 26.
// The declaration, within the first kDeclarationWindow bytes, is rewritten
// to say UTF-8.
class ConvertedText {
 public:
  ConvertedText(TextFile& file, const std::string& encoding)
      : file_(file), converter_(encoding) {}

  bool AtEnd() { return BufferedText().empty(); }
  std::string_view BufferedText() {
    while (at_ == text_.size() && !ended_) Convert();
    return std::string_view(text_).substr(at_);
  }
  void Skip(std::size_t count) { at_ += std::min(count, text_.size() - at_); }
  std::string ReadRawLine() {
    std::string line;
    for (std::string_view text = BufferedText(); !text.empty();
         text = BufferedText()) {
      std::size_t lf = text.find(kLf);
      line += text.substr(0, lf);
      if (lf != std::string_view::npos) {
        Skip(lf + 1);
        break;
      }
      Skip(text.size());
    }
    return line;
  }

 private:
  // Converts the next block of the file, or at the first call as much as
  // holds the declaration.
  void Convert() {
    text_.clear();
    at_ = 0;
    std::size_t taken = 0;
    do {
      std::string_view bytes = file_.BufferedText();
      if (bytes.empty()) {
        converter_.Finish(&text_);
        ended_ = true;
        break;
      }
      converter_.Convert(bytes, &text_);
      file_.Skip(bytes.size());
      taken += bytes.size();
    } while (first_ && taken < kDeclarationWindow);
    if (first_) RewriteDeclaration(&text_, TextKind::kMarkup);
    first_ = false;
  }

  TextFile& file_;
  Utf8Converter converter_;
  std::string text_;
  std::size_t at_ = 0;
  bool first_ = true;
  bool ended_ = false;
};

bool IsBodyLine(const std::string& line) {
  return line.find(kBodyLineMark) != std::string::npos;
}

// Reads lines up to and including the first one that holds "<body" and
// returns it in *body_line.  False when the text ends without one.
template <typename Text>
bool FindBodyLine(Text& document, std::string* body_line) {
  while (!document.AtEnd()) {
    *body_line = document.ReadRawLine();
    if (IsBodyLine(*body_line)) return true;
  }
  return false;
}

// What the body line gives to the first piece: the characters after its first
// ">" when at least two follow it, nothing when fewer do, and the whole line
// when it holds no ">".
std::string RestOfBodyLine(const std::string& body_line) {
  std::size_t body_start = body_line.find(kBodyStart);
  // The number of characters up to and including the ">", 0 without one.
  std::size_t skipped = body_start == std::string::npos ? 0 : body_start + 1;
  if (skipped + 1 < body_line.size()) return body_line.substr(skipped);
  return std::string();
}

// Copies the rest of the document after the body line, starting with the
// piece body_chunk.  A line ends its piece with its LF; a longer line is cut
// after each 255 characters, and those cut pieces go out uncleaned.  An LF
// that meets a full piece closes that piece and starts the next one.  A
// first piece longer than 255 characters (a long rest of the body line) is
// not cut: it runs on to the next LF.
//
// The document is taken a span at a time: the piece grows by the characters
// up to its next LF or its limit at once, and a whole line of at most 255
// characters that stands in the span goes out as its own piece without being
// gathered first.
template <typename Text>
void CopyRestOfDocument(Text& document, std::string body_chunk,
                        TextFile& output) {
  for (std::string_view text = document.BufferedText(); !text.empty();
       text = document.BufferedText()) {
    if (body_chunk.size() == kBodyChunkLimit) {
      // A full piece: an LF closes it and starts the next piece; any other
      // character sends it out uncleaned and starts the next piece.
      if (text.front() == kLf) {
        WriteCleaned(body_chunk, output);
      } else {
        output.WriteText(body_chunk);
      }
      body_chunk.assign(1, text.front());
      document.Skip(1);
      continue;
    }
    // How many characters the piece may still take before it is full.
    std::size_t room = body_chunk.size() < kBodyChunkLimit
                           ? kBodyChunkLimit - body_chunk.size()
                           : std::string_view::npos;
    std::string_view run = text.substr(0, room);
    std::size_t lf = run.find(kLf);
    if (lf == std::string_view::npos) {
      body_chunk += run;
      document.Skip(run.size());
      continue;
    }
    std::string_view line = run.substr(0, lf + 1);
    if (body_chunk.empty()) {
      WriteCleaned(line, output);
    } else {
      body_chunk += line;
      WriteCleaned(body_chunk, output);
      body_chunk.clear();
    }
    document.Skip(line.size());
  }
  if (!body_chunk.empty()) WriteCleaned(body_chunk, output);
}

// Appends the body of a document whose first line has been read already.
template <typename Text>
void AppendBody(Text& document, std::string first_line, TextFile& output) {
  std::string body_line = std::move(first_line);
  if (IsBodyLine(body_line) || FindBodyLine(document, &body_line)) {
    CopyRestOfDocument(document, RestOfBodyLine(body_line), output);
  }
}

}  // namespace

void AppendDocumentBody(const std::string& path, TextFile& output) {
  TextFile document(path);
  if (document.OpenRead() != 0) {
    RaiseFatalStop("Fatal error! Unable to open file: " + path,
                   document.failure_reason());
  }
  TextEncoding encoding = EncodingOfFile(document, TextKind::kMarkup);
  if (encoding.form == TextEncoding::Form::kUtf8) {
    AppendBody(document, document.ReadRawLine(), output);
  } else if (encoding.form == TextEncoding::Form::kOther) {
    ConvertedText converted(document, encoding.name);
    AppendBody(converted, converted.ReadRawLine(), output);
  } else {
    // UTF-16 is read whole (the file layer would stop it at a byte 26,
    // which it holds in many characters).
    std::string text = TextInUtf8(ReadAllBytes(path), TextKind::kMarkup);
    MemoryText memory(text);
    AppendBody(memory, memory.ReadRawLine(), output);
  }
  document.CloseText();
}

}  // namespace leafwright
