// The content documents of a complete book, read and parsed ahead of their
// turn.
//
// Parsing with gumbo is most of the work of a complete book, and it asks
// nothing of the rest of the book, so it runs on worker threads while the
// calling thread plans and writes the document before.  Everything that
// depends on the order of the documents (ids, style sheets, links) stays
// with the caller, which takes the documents strictly in reading order.
//
// The documents are read on the calling thread only, in reading order (a
// book source need not be safe to share between threads).  A few documents
// are held ahead, no more than about kAheadBytes of them beyond the one
// being taken, and their trees no more than about kAheadTreeBytes, so
// memory stays flat however long the book is and whatever its documents
// hold.  A document larger than kLargestWholeParse is not parsed here: it is
// planned a piece at a time (SectionPieces).  When no worker has taken a
// document yet, the caller parses it itself rather than wait, so the book is
// joined even where no thread can be started.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_PARSE_AHEAD_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_PARSE_AHEAD_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "conversion/book/book_documents.h"
#include "conversion/book/book_source.h"
#include "conversion/complete/html/parsed_html.h"
#include "conversion/complete/section_pieces.h"

namespace leafwright {

// One content document, read and parsed.
struct ParsedDocument {
  std::string bytes;      // as read, turned into UTF-8 (text_encoding.h)
  std::string_view html;  // bytes without a UTF-8 byte-order mark
  std::optional<ParsedHtml> parsed;  // nothing for a large document
};

// Turns the bytes of a document into a ParsedDocument: another encoding
// becomes UTF-8, a byte-order mark is passed over, and the rest is parsed.
// An XHTML document that is well-formed XML has its self-closed elements
// closed first (xhtml_reading.h); then markup beyond any book's needs is
// left out (markup_bounds.h).  Text larger than largest_parse is left
// unparsed.
std::unique_ptr<ParsedDocument> ParseDocument(
    std::string bytes, bool xhtml = false,
    std::size_t largest_parse = kLargestWholeParse);

// Whether the document of an entry of the reading order (its number and
// root-relative name) is XHTML.
using XhtmlTest = std::function<bool(std::size_t entry, const std::string& name)>;

class ParseAhead {
 public:
  // How many bytes of documents may wait ahead of the one being taken.
  static constexpr std::size_t kAheadBytes = 4 << 20;
  // How many bytes of parse trees may wait ahead.  A worker starts a parse
  // only when what it may need still fits (kTreeBytesPerByte of text).
  static constexpr std::size_t kAheadTreeBytes = 16 << 20;
  static constexpr std::size_t kTreeBytesPerByte = 80;

  // documents: root-relative names in reading order.  source and documents
  // must outlive the object.  workers: how many threads parse; by default
  // one fewer than the machine's processors (at most a few).  A document
  // larger than largest_parse is left unparsed.
  ParseAhead(BookSource& source, const BookDocuments& documents,
             std::optional<unsigned> workers = std::nullopt,
             std::size_t largest_parse = kLargestWholeParse);
  // The documents are kept by reference: a temporary list would not live.
  ParseAhead(BookSource& source, BookDocuments&& documents,
             std::optional<unsigned> workers = std::nullopt,
             std::size_t largest_parse = kLargestWholeParse) = delete;
  // Stops the workers and waits for them; documents not yet taken are
  // dropped.
  ~ParseAhead();

  ParseAhead(const ParseAhead&) = delete;
  ParseAhead& operator=(const ParseAhead&) = delete;

  // The documents for which test is true are read as XHTML; to be set
  // before the first Next.  By default, those whose name says so.
  void ReadAsXhtml(XhtmlTest test) { is_xhtml_ = std::move(test); }

  // The next document in reading order, parsed.  A document that cannot be
  // read raises the fatal stop "Fatal error! Unable to open file: " with its
  // display name, once it is its turn (the documents before it are taken
  // first); what its parse threw is thrown again here.
  std::unique_ptr<ParsedDocument> Next();

  // How many worker threads run.
  std::size_t worker_count() const { return workers_.size(); }

 private:
  struct Job;

  void ReadAhead();
  bool MayReadMore() const;
  void ParseOwnShareUntilReady(std::unique_lock<std::mutex>& lock);
  Job* FindUnclaimed(bool within_tree_budget);
  // What the tree of a document of text_size bytes may take.
  std::size_t TreeBytesAtMost(std::size_t text_size) const {
    return text_size <= largest_parse_ ? text_size * kTreeBytesPerByte : 0;
  }
  void Parse(Job& job, std::unique_lock<std::mutex>& lock);
  void Work();

  BookSource& source_;
  const BookDocuments& documents_;
  XhtmlTest is_xhtml_;
  std::size_t largest_parse_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  std::condition_variable work_;  // a document to parse, or stop
  std::condition_variable done_;  // a document parsed
  // slots_[n % size] holds document n from its reading to its taking.
  std::vector<std::unique_ptr<Job>> slots_;
  std::size_t next_read_ = 0;  // documents read so far
  std::size_t next_take_ = 0;  // documents taken so far
  std::size_t bytes_ahead_ = 0;
  // of the trees parsed and not taken, and of those being parsed
  std::size_t tree_bytes_ahead_ = 0;
  bool read_failed_ = false;
  bool stop_ = false;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_PARSE_AHEAD_H_
