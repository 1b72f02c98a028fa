// Copying the body of one content document: the body line is sought line by
// line, the rest of the document is copied character by character and written
// in pieces, each cleaned of its first closing tags before it goes out.

#include "conversion/body_copier.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/report.h"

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

void WriteCleaned(std::string& body_chunk, TextFile& output) {
  CleanBodyChunk(body_chunk);
  output.WriteText(body_chunk);
}

// Reads lines up to and including the first one that holds "<body" and
// returns it in *body_line.  False when the text ends without one.
bool FindBodyLine(TextFile& document, std::string* body_line) {
  while (!document.AtEnd()) {
    *body_line = document.ReadRawLine();
    if (body_line->find(kBodyLineMark) != std::string::npos) return true;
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
// that meets a full piece closes that piece and starts the next one.
void CopyRestOfDocument(TextFile& document, std::string body_chunk,
                        TextFile& output) {
  while (!document.AtEnd()) {
    char c = document.NextChar();
    if (c == kLf && body_chunk.size() == kBodyChunkLimit) {
      WriteCleaned(body_chunk, output);
      body_chunk.assign(1, kLf);
    } else if (c == kLf) {
      body_chunk += kLf;
      WriteCleaned(body_chunk, output);
      body_chunk.clear();
    } else if (body_chunk.size() == kBodyChunkLimit) {
      output.WriteText(body_chunk);
      body_chunk.assign(1, c);
    } else {
      body_chunk += c;
    }
  }
  if (!body_chunk.empty()) WriteCleaned(body_chunk, output);
}

}  // namespace

void AppendDocumentBody(const std::string& path, TextFile& output) {
  TextFile document(path);
  if (document.OpenRead() != 0) {
    RaiseFatalStop("Fatal error! Unable to open file: " + path);
  }
  std::string body_line;
  if (FindBodyLine(document, &body_line)) {
    CopyRestOfDocument(document, RestOfBodyLine(body_line), output);
  }
  document.CloseText();
}

}  // namespace leafwright
