#include "conversion/book/manual_pages.h"

#include <cstdint>
#include <list>
#include <string_view>
#include <unordered_map>

#include "conversion/book/manual_page.h"
#include "conversion/book/sha1.h"
#include "conversion/book/text_encoding.h"

namespace leafwright {
namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
// How many redirects, or framesets inside framesets, are followed.
constexpr int kDeepestFollow = 8;

enum class PageState : std::uint8_t {
  kUnread,
  kMissing,  // no file by that name
  kRefused,  // cannot be read (outside the root, not a regular file, ...)
  kJoined,
  kLeftOut,  // read, but not joined (PageRole, a redirect to nowhere)
  kAlias,    // joins as another page
  kFrameset,
};

struct PageRecord {
  std::string name;
  PageState state = PageState::kUnread;
  bool chained = false;   // taken by a chain walk
  bool listed = false;    // taken by the contents
  bool unread = false;    // left out by its name without being read
  std::uint32_t same_as = kNone;  // kAlias: the page it joins as
  std::uint32_t next = kNone;
  std::uint32_t up = kNone;
  std::uint32_t contents = kNone;
  std::uint32_t links_begin = 0;  // its links: links_[begin, end)
  std::uint32_t links_end = 0;
};

struct DigestHash {
  std::size_t operator()(const Sha1Digest& digest) const {
    std::size_t hash = 0;
    for (std::size_t i = 0; i < sizeof hash; ++i) hash = hash << 8 | digest[i];
    return hash;
  }
};

class OrderReader {
 public:
  OrderReader(BookSource& source, Reporter* reporter)
      : source_(source), reporter_(reporter) {}

  ManualOrder Read(const std::string& entry) {
    std::vector<std::uint32_t> starts = StartPages(Number(entry), 0);
    std::vector<std::uint32_t> chain = WalkChains(starts);
    std::vector<std::uint32_t> roots = starts;
    if (!starts.empty()) {
      std::uint32_t contents = Load(pages_[starts.front()].contents);
      if (IsJoined(contents)) roots.push_back(contents);
    }
    return Result(Merge(chain, ListContents(roots)));
  }

 private:
  // The record of a name, added when new; kNone when no more names are held.
  std::uint32_t Number(const std::string& name) {
    auto found = numbers_.find(name);
    if (found != numbers_.end()) return found->second;
    if (pages_.size() >= kMostManualNames) {
      bounded_ = true;
      return kNone;
    }
    std::uint32_t number = static_cast<std::uint32_t>(pages_.size());
    pages_.push_back(PageRecord{name});
    numbers_.emplace(name, number);
    return number;
  }

  std::uint32_t NumberOf(const std::string& name) {
    return name.empty() ? kNone : Number(name);
  }

  bool IsJoined(std::uint32_t number) const {
    return number != kNone && pages_[number].state == PageState::kJoined;
  }

  // The page that the record joins as (itself, or the page it is a copy of
  // or leads to), read first; kNone for none.
  std::uint32_t Load(std::uint32_t number, int depth = 0, bool on_chain = false) {
    if (number == kNone) return kNone;
    if (on_chain && pages_[number].unread) {
      pages_[number].state = PageState::kUnread;
      pages_[number].unread = false;
    }
    if (pages_[number].state == PageState::kAlias) return pages_[number].same_as;
    if (pages_[number].state != PageState::kUnread) return number;
    // A page whose name says it is left out is read only on a chain's way.
    if (!on_chain && RoleByName(pages_[number].name) != PageRole::kContent) {
      pages_[number].state = PageState::kLeftOut;
      pages_[number].unread = true;
      return number;
    }
    std::string bytes;
    if (read_ >= kMostManualPages) {
      bounded_ = true;
      pages_[number].state = PageState::kRefused;
      return number;
    }
    if (reporter_ != nullptr && reporter_->CancelRequested()) throw CancelRequest();
    if (int code = source_.ReadWhole(pages_[number].name, &bytes)) {
      bool missing = code == 2 || code == 3;
      pages_[number].state = missing ? PageState::kMissing : PageState::kRefused;
      if (missing) ++missing_;
      return number;
    }
    ++read_;
    auto copy = digests_.try_emplace(Sha1(bytes), number);
    if (!copy.second) return JoinAs(number, copy.first->second);
    std::string text = TextInUtf8(std::move(bytes), TextKind::kMarkup);
    std::string_view html = text;
    if (html.substr(0, 3) == "\xEF\xBB\xBF") html.remove_prefix(3);
    ManualPage page = ReadManualPage(html, pages_[number].name);
    if (page.redirect) {
      std::uint32_t target = NumberOf(page.redirect_target);
      if (depth < kDeepestFollow) target = Load(target, depth + 1);
      if (IsJoined(target)) return JoinAs(number, target);
      pages_[number].state = PageState::kLeftOut;
      return number;
    }
    Take(number, page);
    return number;
  }

  std::uint32_t JoinAs(std::uint32_t number, std::uint32_t other) {
    pages_[number].state = PageState::kAlias;
    pages_[number].same_as = other;
    return other;
  }

  void Take(std::uint32_t number, const ManualPage& page) {
    std::uint32_t next = NumberOf(page.next);
    std::uint32_t up = NumberOf(page.up);
    std::uint32_t contents = NumberOf(page.contents);
    std::uint32_t begin = static_cast<std::uint32_t>(links_.size());
    const std::vector<std::string>& links = page.frameset ? page.frames : page.links;
    for (const std::string& link : links) {
      if (links_.size() >= kMostManualLinks) break;
      std::uint32_t linked = Number(link);
      if (linked != kNone) links_.push_back(linked);
    }
    PageRecord& record = pages_[number];
    record.next = next;
    record.up = up;
    record.contents = contents;
    record.links_begin = begin;
    record.links_end = static_cast<std::uint32_t>(links_.size());
    if (page.frameset) {
      record.state = PageState::kFrameset;
    } else {
      record.state = page.role == PageRole::kContent ? PageState::kJoined
                                                     : PageState::kLeftOut;
    }
  }

  // The pages a reader starts at: the entry page, or a frameset's frames.
  std::vector<std::uint32_t> StartPages(std::uint32_t entry, int depth) {
    std::uint32_t page = Load(entry, 0, true);
    if (page == kNone) return {};
    // The page the reader chose joins, whatever its name.
    if (depth == 0 && pages_[page].state == PageState::kLeftOut) {
      pages_[page].state = PageState::kJoined;
    }
    if (pages_[page].state != PageState::kFrameset) {
      if (IsJoined(page)) return {page};
      return {};
    }
    std::vector<std::uint32_t> starts;
    for (std::uint32_t at = pages_[page].links_begin;
         at < pages_[page].links_end && depth < kDeepestFollow; ++at) {
      for (std::uint32_t frame : StartPages(links_[at], depth + 1)) {
        bool seen = false;
        for (std::uint32_t start : starts) seen = seen || start == frame;
        if (!seen) starts.push_back(frame);
      }
    }
    // Links to the frameset lead to its first frame.
    if (!starts.empty()) JoinAs(page, starts.front());
    return starts;
  }

  // Each start page's chain of next links, until it ends, leads to a page
  // already taken, or runs out of pages.
  std::vector<std::uint32_t> WalkChains(const std::vector<std::uint32_t>& starts) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t page : starts) {
      page = Load(page, 0, true);
      while (page != kNone && !pages_[page].chained) {
        pages_[page].chained = true;
        PageState state = pages_[page].state;
        if (state == PageState::kJoined) chain.push_back(page);
        if (state != PageState::kJoined && state != PageState::kLeftOut) break;
        page = Load(pages_[page].next, 0, true);
      }
    }
    return chain;
  }

  // The contents in their order: each root, then each page it links to
  // with that page's children after it (depth first); a child of a page
  // that is no root is a page that names it as its "up".
  std::vector<std::uint32_t> ListContents(const std::vector<std::uint32_t>& roots) {
    struct Step {
      std::uint32_t page;
      std::uint32_t link;
      bool root;
    };
    std::vector<std::uint32_t> listed;
    std::vector<Step> stack;
    for (std::uint32_t root : roots) {
      if (!pages_[root].listed) {
        pages_[root].listed = true;
        listed.push_back(root);
      }
      stack.push_back({root, pages_[root].links_begin, true});
      while (!stack.empty()) {
        Step& step = stack.back();
        if (step.link >= pages_[step.page].links_end) {
          stack.pop_back();
          continue;
        }
        std::uint32_t parent = step.page;
        bool root_links = step.root;
        std::uint32_t page = Load(links_[step.link++]);
        if (!IsJoined(page) || pages_[page].listed || page == parent) continue;
        if (!root_links && Load(pages_[page].up) != parent) continue;
        pages_[page].listed = true;
        listed.push_back(page);
        stack.push_back({page, pages_[page].links_begin, false});
      }
    }
    return listed;
  }

  // The chain, with each listed page it misses after the listed page before
  // it.
  std::vector<std::uint32_t> Merge(const std::vector<std::uint32_t>& chain,
                                   const std::vector<std::uint32_t>& listed) {
    std::list<std::uint32_t> order(chain.begin(), chain.end());
    std::unordered_map<std::uint32_t, std::list<std::uint32_t>::iterator> places;
    for (auto at = order.begin(); at != order.end(); ++at) places.emplace(*at, at);
    auto last = order.end();
    for (std::uint32_t page : listed) {
      auto placed = places.find(page);
      if (placed != places.end()) {
        last = placed->second;
        continue;
      }
      last = order.insert(last == order.end() ? order.end() : std::next(last), page);
      places.emplace(page, last);
    }
    return std::vector<std::uint32_t>(order.begin(), order.end());
  }

  ManualOrder Result(const std::vector<std::uint32_t>& order) {
    ManualOrder result;
    for (std::uint32_t page : order) {
      result.pages.Append(result.pages.AddName(pages_[page].name));
    }
    for (const PageRecord& record : pages_) {
      if (record.state == PageState::kAlias && IsJoined(record.same_as) &&
          (pages_[record.same_as].chained || pages_[record.same_as].listed)) {
        result.aliases.emplace_back(record.name, pages_[record.same_as].name);
      }
    }
    result.missing = missing_;
    result.bounded = bounded_;
    return result;
  }

  BookSource& source_;
  Reporter* reporter_;
  std::vector<PageRecord> pages_;
  std::unordered_map<std::string, std::uint32_t> numbers_;
  std::unordered_map<Sha1Digest, std::uint32_t, DigestHash> digests_;
  std::vector<std::uint32_t> links_;
  std::size_t read_ = 0;
  std::size_t missing_ = 0;
  bool bounded_ = false;
};

}  // namespace

ManualOrder ReadManualOrder(BookSource& source, const std::string& entry,
                            Reporter* reporter) {
  return OrderReader(source, reporter).Read(entry);
}

}  // namespace leafwright
