#include "conversion/complete/parse_ahead.h"

#include <algorithm>
#include <system_error>

#include "conversion/files/report.h"
#include "conversion/files/text_file.h"
#include "conversion/book/text_encoding.h"
#include "conversion/complete/html/markup_bounds.h"
#include "conversion/complete/html/xhtml_reading.h"

namespace leafwright {
namespace {

// Workers beyond a few gain nothing: the calling thread's share (planning,
// writing) is then what the book waits for.
constexpr unsigned kMaxWorkers = 3;
// Documents held per thread that takes part in parsing.
constexpr std::size_t kSlotsPerThread = 4;

unsigned DefaultWorkerCount() {
  unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : std::min(processors - 1, kMaxWorkers);
}

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return bytes;
}

}  // namespace

struct ParseAhead::Job {
  enum class State { kRead, kParsing, kParsed, kUnreadable };
  State state = State::kRead;
  std::string bytes;  // until it is parsed
  std::size_t size = 0;
  std::size_t tree_bytes = 0;  // counted in tree_bytes_ahead_
  bool xhtml = false;
  std::unique_ptr<ParsedDocument> document;
  std::exception_ptr error;     // what the parse threw
  std::string failure_message;  // kUnreadable
  int failure_code = 0;         // kUnreadable
};

std::unique_ptr<ParsedDocument> ParseDocument(std::string bytes, bool xhtml,
                                              std::size_t largest_parse) {
  auto document = std::make_unique<ParsedDocument>();
  // In UTF-8, up to its first byte 26 where every text ends.
  document->bytes = TextInUtf8(std::move(bytes), TextKind::kMarkup);
  document->html = WithoutByteOrderMark(document->bytes);
  if (xhtml) {
    if (std::optional<std::string> closed = CloseSelfClosedElements(document->html)) {
      document->bytes = std::move(*closed);
      document->html = document->bytes;
    }
  }
  // The text that the parser sees, bounded.
  if (std::optional<std::string> bounded = BoundMarkup(document->html)) {
    document->bytes = std::move(*bounded);
    document->html = document->bytes;
  }
  if (document->html.size() <= largest_parse) document->parsed.emplace(document->html);
  return document;
}

ParseAhead::ParseAhead(BookSource& source,
                       const BookDocuments& documents,
                       std::optional<unsigned> workers,
                       std::size_t largest_parse)
    : source_(source),
      documents_(documents),
      is_xhtml_([](std::size_t, const std::string& name) { return IsXhtmlName(name); }),
      largest_parse_(largest_parse) {
  unsigned count = workers ? *workers : DefaultWorkerCount();
  slots_.resize(kSlotsPerThread * (count + 1));
  for (unsigned i = 0; i < count; ++i) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the threads that started (or the caller alone) parse all
    }
  }
}

ParseAhead::~ParseAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::unique_ptr<ParsedDocument> ParseAhead::Next() {
  ReadAhead();
  std::unique_lock<std::mutex> lock(mutex_);
  if (next_take_ == next_read_) return nullptr;  // past the last document
  ParseOwnShareUntilReady(lock);
  std::unique_ptr<Job> job = std::move(slots_[next_take_ % slots_.size()]);
  ++next_take_;
  bytes_ahead_ -= job->size;
  tree_bytes_ahead_ -= job->tree_bytes;
  lock.unlock();
  work_.notify_all();  // trees may wait ahead again
  if (job->state == Job::State::kUnreadable) {
    RaiseFatalStop(job->failure_message, FailureReason(job->failure_code));
  }
  if (job->error) std::rethrow_exception(job->error);
  return std::move(job->document);
}

bool ParseAhead::MayReadMore() const {
  return !read_failed_ && next_read_ < documents_.size() &&
         next_read_ - next_take_ < slots_.size() &&
         (next_read_ == next_take_ || bytes_ahead_ < kAheadBytes);
}

// Reads the documents that may wait ahead, in reading order, on the calling
// thread; each is handed to the workers as soon as it is read.  Reading
// stops at a document that cannot be read.
void ParseAhead::ReadAhead() {
  while (true) {
    std::size_t number = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!MayReadMore()) return;
      number = next_read_;
    }
    auto job = std::make_unique<Job>();
    const std::string& name = documents_[number];
    if (int code = source_.ReadWhole(name, &job->bytes)) {
      job->state = Job::State::kUnreadable;
      job->failure_code = code;
      job->failure_message =
          "Fatal error! Unable to open file: " + source_.DisplayName(name);
    }
    job->size = job->bytes.size();
    job->xhtml = is_xhtml_(number, name);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      read_failed_ = job->state == Job::State::kUnreadable;
      bytes_ahead_ += job->size;
      slots_[number % slots_.size()] = std::move(job);
      ++next_read_;
    }
    work_.notify_one();
  }
}

// Waits until the next document to take is parsed, parsing those that no
// worker has taken meanwhile.
void ParseAhead::ParseOwnShareUntilReady(std::unique_lock<std::mutex>& lock) {
  while (true) {
    const Job& wanted = *slots_[next_take_ % slots_.size()];
    if (wanted.state == Job::State::kParsed ||
        wanted.state == Job::State::kUnreadable) {
      return;
    }
    // The document wanted now is parsed whatever the budget.
    if (Job* job = FindUnclaimed(wanted.state != Job::State::kRead)) {
      Parse(*job, lock);
    } else {
      done_.wait(lock);
    }
  }
}


// The first document read but not yet taken by a parser, or nullptr; when
// asked, only one whose tree fits what trees may wait ahead (or any when
// none waits).
ParseAhead::Job* ParseAhead::FindUnclaimed(bool within_tree_budget) {
  for (std::size_t number = next_take_; number < next_read_; ++number) {
    Job* job = slots_[number % slots_.size()].get();
    if (job->state != Job::State::kRead) continue;
    if (within_tree_budget && tree_bytes_ahead_ > 0 &&
        tree_bytes_ahead_ + TreeBytesAtMost(job->size) > kAheadTreeBytes) {
      return nullptr;
    }
    return job;
  }
  return nullptr;
}

// Parses the job outside the lock, which is held on entry and on return.
void ParseAhead::Parse(Job& job, std::unique_lock<std::mutex>& lock) {
  job.state = Job::State::kParsing;
  // What its tree may take is kept for it until it is known.
  job.tree_bytes = TreeBytesAtMost(job.size);
  tree_bytes_ahead_ += job.tree_bytes;
  lock.unlock();
  try {
    job.document = ParseDocument(std::move(job.bytes), job.xhtml, largest_parse_);
  } catch (...) {
    job.error = std::current_exception();
  }
  std::size_t tree_bytes =
      job.document && job.document->parsed ? job.document->parsed->tree_bytes() : 0;
  lock.lock();
  tree_bytes_ahead_ = tree_bytes_ahead_ - job.tree_bytes + tree_bytes;
  job.tree_bytes = tree_bytes;
  job.state = Job::State::kParsed;
  done_.notify_all();
  work_.notify_all();  // the tree may have taken less than was kept for it
}

void ParseAhead::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    Job* job = nullptr;
    work_.wait(lock, [&] { return stop_ || (job = FindUnclaimed(true)) != nullptr; });
    if (stop_) return;
    Parse(*job, lock);
  }
}

}  // namespace leafwright
