#include "conversion/book/manual_pages.h"

#include <cstdint>
#include <list>
#include <unordered_map>

#include "conversion/book/sha1.h"
#include "conversion/book/text_encoding.h"

namespace leafwright {
namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
// How many redirects, or framesets inside framesets, are followed.
constexpr int kDeepestFollow = 8;

enum class PageState : std::uint8_t {
  kUnread,
  kMissing,   // no file by that name
  kRefused,   // cannot be read (outside the root, not a regular file, ...)
  kNotRead,   // a source view, or a page beyond the bound
  kRead,      // read: a page that may be joined
  kAlias,     // joins as another page
  kFrameset,
};

struct PageRecord {
  std::string name;
  PageState state = PageState::kUnread;
  PageRole role = PageRole::kContent;
  bool role_by_name = false;  // its name says it serves navigation
  bool taken = false;         // in the reading order
  std::uint32_t same_as = kNone;  // kAlias: the page it joins as
  std::uint32_t next = kNone;
  std::uint32_t up = kNone;
  std::uint32_t contents = kNone;
  std::uint32_t redirect = kNone;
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

// How a page comes into the order: by the manual's structure, listed in
// its contents, or through a cross reference only.
enum class Way { kStructure, kContents, kCrossReference };

class OrderReader {
 public:
  OrderReader(BookSource& source, Reporter* reporter,
              const ManualPageReading& read)
      : source_(source), reporter_(reporter), read_page_(read) {}

  ManualOrder Read(const std::string& entry) {
    entry_ = Number(entry);
    if (entry_ == kNone) return ManualOrder();
    for (std::size_t at = 0; at < queue_.size(); ++at) Visit(queue_[at]);
    ResolveRedirects();
    FindChildren();
    std::vector<std::uint32_t> starts = StartPages(entry_, 0);
    for (std::uint32_t start : starts) {
      // The page the reader chose joins, whatever its name.
      for (std::uint32_t page = start; page != kNone && !pages_[page].taken;
           page = Final(pages_[page].next)) {
        if (page != start && !Joins(page, Way::kStructure)) break;
        Place(order_.end(), page);
      }
    }
    if (!starts.empty()) {
      std::vector<std::uint32_t> roots = starts;
      std::uint32_t contents = Final(pages_[starts.front()].contents);
      if (Joins(contents, Way::kContents)) roots.push_back(contents);
      MergeContents(roots);
    }
    PlaceStructure();
    AddCrossReferences();
    const std::list<std::uint32_t>& order = order_;
    return Result(order);
  }

 private:
  // The record of a name, added (and queued to be read) when new; kNone
  // when no more names are held.
  std::uint32_t Number(const std::string& name) {
    if (name.empty()) return kNone;
    auto found = numbers_.find(name);
    if (found != numbers_.end()) return found->second;
    if (pages_.size() >= kMostManualNames) {
      bounded_ = true;
      return kNone;
    }
    std::uint32_t number = static_cast<std::uint32_t>(pages_.size());
    pages_.push_back(PageRecord{name});
    numbers_.emplace(name, number);
    queue_.push_back(number);
    return number;
  }

  // Reads the page and takes what it says.
  void Visit(std::uint32_t number) {
    PageRole by_name = RoleByName(pages_[number].name);
    if (by_name == PageRole::kSourceView && number != entry_) {
      pages_[number].state = PageState::kNotRead;
      return;
    }
    if (read_ >= kMostManualPages) {
      bounded_ = true;
      pages_[number].state = PageState::kNotRead;
      return;
    }
    if (reporter_ != nullptr) ReportPagesFound(*reporter_, read_);
    std::string bytes;
    if (int code = source_.ReadWhole(pages_[number].name, &bytes)) {
      bool missing = code == 2 || code == 3;
      pages_[number].state = missing ? PageState::kMissing : PageState::kRefused;
      return;
    }
    ++read_;
    auto copy = digests_.try_emplace(Sha1(bytes), number);
    if (!copy.second) {
      pages_[number].state = PageState::kAlias;
      pages_[number].same_as = copy.first->second;
      return;
    }
    std::string text = TextInUtf8(std::move(bytes), TextKind::kMarkup);
    std::string_view html = text;
    if (html.substr(0, 3) == "\xEF\xBB\xBF") html.remove_prefix(3);
    const std::string name = pages_[number].name;
    Take(number, read_page_ ? read_page_(html, name) : ReadManualPage(html, name),
         by_name != PageRole::kContent);
  }

  void Take(std::uint32_t number, const ManualPage& page, bool role_by_name) {
    std::uint32_t next = Number(page.next);
    std::uint32_t up = Number(page.up);
    std::uint32_t contents = Number(page.contents);
    std::uint32_t redirect = page.redirect ? Number(page.redirect_target) : kNone;
    std::uint32_t begin = static_cast<std::uint32_t>(links_.size());
    const std::vector<std::string>& links = page.frameset ? page.frames : page.links;
    for (const std::string& link : links) {
      if (links_.size() >= kMostManualLinks) break;
      std::uint32_t linked = Number(link);
      if (linked != kNone) links_.push_back(linked);
    }
    PageRecord& record = pages_[number];
    record.state = page.frameset ? PageState::kFrameset : PageState::kRead;
    record.role = page.role;
    record.role_by_name = role_by_name;
    record.next = next;
    record.up = up;
    record.contents = contents;
    record.redirect = redirect;
    record.links_begin = begin;
    record.links_end = static_cast<std::uint32_t>(links_.size());
  }

  // The page that the record joins as, once redirects are resolved: itself
  // when it is read, the page it is a copy of or leads to; kNone for none.
  std::uint32_t Final(std::uint32_t number) const {
    if (number != kNone && pages_[number].state == PageState::kAlias) {
      number = pages_[number].same_as;
    }
    if (number == kNone || pages_[number].state != PageState::kRead) return kNone;
    return number;
  }

  // A redirect joins as the page it leads to when that is a page that can
  // be joined; otherwise its own text joins.  Copies lead to read pages.
  void ResolveRedirects() {
    for (std::uint32_t number = 0; number < pages_.size(); ++number) {
      if (pages_[number].state != PageState::kRead ||
          pages_[number].redirect == kNone) {
        continue;
      }
      std::uint32_t target = number;
      for (int depth = 0; depth < kDeepestFollow && target != kNone; ++depth) {
        std::uint32_t next = pages_[target].redirect;
        if (next != kNone && pages_[next].state == PageState::kAlias) {
          next = pages_[next].same_as;
        }
        if (next == kNone || next == number) {
          target = kNone;
          break;
        }
        if (pages_[next].state != PageState::kRead) {
          target = kNone;
          break;
        }
        target = next;
        if (pages_[target].redirect == kNone) break;
      }
      if (target != kNone && pages_[target].redirect == kNone) {
        pages_[number].state = PageState::kAlias;
        pages_[number].same_as = target;
      }
      pages_[number].redirect = kNone;
    }
    // A copy of a page that turned out a redirect joins as its target.
    for (PageRecord& record : pages_) {
      if (record.state == PageState::kAlias &&
          pages_[record.same_as].state == PageState::kAlias) {
        record.same_as = pages_[record.same_as].same_as;
      }
    }
  }

  // Each page's children: the pages that name it as their "up", siblings
  // in their own next order (then in the order they were found).
  void FindChildren() {
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> found;
    for (std::uint32_t number = 0; number < pages_.size(); ++number) {
      if (pages_[number].state != PageState::kRead) continue;
      std::uint32_t up = Final(pages_[number].up);
      if (up != kNone && up != number) found[up].push_back(number);
    }
    std::vector<std::uint8_t> mark(pages_.size(), 0);  // 1: a sibling; 2: has a previous one
    for (auto& [parent, siblings] : found) {
      for (std::uint32_t page : siblings) mark[page] = 1;
      for (std::uint32_t page : siblings) {
        std::uint32_t next = Final(pages_[page].next);
        if (next != kNone && next != page && mark[next] != 0) mark[next] = 2;
      }
      std::vector<std::uint32_t>& ordered = children_[parent];
      auto walk = [&](std::uint32_t page) {
        while (page != kNone && mark[page] != 0) {
          mark[page] = 0;
          ordered.push_back(page);
          page = Final(pages_[page].next);
        }
      };
      for (std::uint32_t page : siblings) {
        if (mark[page] == 1) walk(page);
      }
      for (std::uint32_t page : siblings) walk(page);  // siblings in a loop
    }
  }

  // True when the page may come into the order this way.
  bool Joins(std::uint32_t page, Way way) const {
    if (page == kNone || pages_[page].taken) return false;
    const PageRecord& record = pages_[page];
    if (record.state != PageState::kRead || record.role == PageRole::kSourceView) {
      return false;
    }
    switch (way) {
      case Way::kStructure:
        return true;
      case Way::kContents:
        // An index listed in the contents is a chapter; a search page,
        // which needs a script to work, never is.
        return !record.role_by_name && record.role != PageRole::kSearch;
      case Way::kCrossReference:
        return record.role == PageRole::kContent;
    }
    return false;
  }

  // The page, then (depth first) its children and its next chain, each
  // page that has not been taken yet.
  std::vector<std::uint32_t> Emit(std::uint32_t first, Way way) {
    std::vector<std::uint32_t> taken;
    first = Final(first);
    if (!Joins(first, way)) return taken;
    std::vector<std::uint32_t> stack{first};
    while (!stack.empty()) {
      std::uint32_t page = stack.back();
      stack.pop_back();
      if (page != first && !Joins(page, Way::kStructure)) continue;
      if (pages_[page].taken) continue;
      pages_[page].taken = true;
      taken.push_back(page);
      std::uint32_t next = Final(pages_[page].next);
      if (next != kNone) stack.push_back(next);
      auto children = children_.find(page);
      if (children != children_.end()) {
        stack.insert(stack.end(), children->second.rbegin(), children->second.rend());
      }
    }
    return taken;
  }

  // The pages that a reader starts at: the entry page, or a frameset's
  // frames (a frameset joins as its first frame).
  std::vector<std::uint32_t> StartPages(std::uint32_t number, int depth) {
    if (number == kNone) return {};
    if (pages_[number].state == PageState::kAlias) number = pages_[number].same_as;
    if (pages_[number].state == PageState::kRead) return {number};
    if (pages_[number].state != PageState::kFrameset || depth >= kDeepestFollow) {
      return {};
    }
    std::vector<std::uint32_t> starts;
    const PageRecord& frameset = pages_[number];
    for (std::uint32_t at = frameset.links_begin; at < frameset.links_end; ++at) {
      for (std::uint32_t frame : StartPages(links_[at], depth + 1)) {
        bool seen = false;
        for (std::uint32_t start : starts) seen = seen || start == frame;
        if (!seen) starts.push_back(frame);
      }
    }
    if (!starts.empty()) {
      pages_[number].state = PageState::kAlias;
      pages_[number].same_as = starts.front();
    }
    return starts;
  }

  using Slot = std::list<std::uint32_t>::iterator;

  // Takes the page into the order after `after` (at the end for end());
  // returns its place.
  Slot Place(Slot after, std::uint32_t page) {
    Slot at = order_.insert(after == order_.end() ? after : std::next(after), page);
    pages_[page].taken = true;
    places_.emplace(page, at);
    return at;
  }

  // Each page the contents list and the order misses goes after the listed
  // page before it.
  void MergeContents(const std::vector<std::uint32_t>& roots) {
    Slot last = order_.end();
    auto list = [&](std::uint32_t page) {
      auto placed = places_.find(page);
      if (placed != places_.end()) {
        last = placed->second;
      } else if (Joins(page, Way::kContents)) {
        last = Place(last, page);
      }
    };
    for (std::uint32_t root : roots) {
      list(root);
      for (std::uint32_t at = pages_[root].links_begin; at < pages_[root].links_end; ++at) {
        list(Final(links_[at]));
      }
    }
  }

  // After each page of the order, its children that it misses (each with
  // what it brings), after the children before them; then the rest of its
  // own next chain.
  void PlaceStructure() {
    for (Slot at = order_.begin(); at != order_.end(); ++at) {
      Slot last = at;
      auto children = children_.find(*at);
      if (children != children_.end()) {
        for (std::uint32_t child : children->second) {
          auto placed = places_.find(child);
          if (placed != places_.end()) {
            last = placed->second;
            continue;
          }
          for (std::uint32_t page : Emit(child, Way::kStructure)) last = Place(last, page);
        }
      }
      for (std::uint32_t page : Emit(pages_[*at].next, Way::kStructure)) {
        last = Place(last, page);
      }
    }
  }

  // Pages that only a joined page's link leads to, at the end, in the order
  // the joined pages link to them.
  void AddCrossReferences() {
    for (std::uint32_t page : order_) {
      for (std::uint32_t at = pages_[page].links_begin; at < pages_[page].links_end; ++at) {
        for (std::uint32_t taken : Emit(links_[at], Way::kCrossReference)) {
          Place(order_.end(), taken);
        }
      }
    }
  }

  // The pages that page names, its links first, then its structure.
  template <typename Visitor>
  void ForEachNamed(std::uint32_t page, Visitor visit) const {
    const PageRecord& record = pages_[page];
    for (std::uint32_t at = record.links_begin; at < record.links_end; ++at) {
      visit(links_[at], record.state == PageState::kFrameset);
    }
    for (std::uint32_t named : {record.next, record.up, record.contents}) {
      if (named != kNone) visit(named, true);
    }
  }

  ManualOrder Result(const std::list<std::uint32_t>& order) {
    ManualOrder result;
    for (std::uint32_t page : order) {
      result.pages.Append(result.pages.AddName(pages_[page].name));
    }
    for (const PageRecord& record : pages_) {
      if (record.state == PageState::kAlias && pages_[record.same_as].taken) {
        result.aliases.emplace_back(record.name, pages_[record.same_as].name);
      }
    }
    // What the book's pages name that it lacks, in reading order; the entry
    // page first, should it be a frameset.
    std::vector<std::uint32_t> book{entry_};
    book.insert(book.end(), order.begin(), order.end());
    std::vector<bool> counted(pages_.size(), false);
    for (std::uint32_t page : book) {
      ForEachNamed(page, [&](std::uint32_t named, bool structure) {
        if (counted[named]) return;
        PageState state = pages_[named].state;
        if (state == PageState::kMissing) {
          counted[named] = true;
          result.missing_pages.push_back({source_.DisplayName(pages_[named].name),
                                          source_.DisplayName(pages_[page].name)});
        } else if (structure && Final(named) == kNone) {
          counted[named] = state != PageState::kFrameset;
          if (counted[named]) ++result.not_joined;
        } else if (structure && !pages_[Final(named)].taken) {
          counted[named] = true;
          ++result.not_joined;
        }
      });
    }
    result.missing = result.missing_pages.size();
    result.bounded = bounded_;
    return result;
  }

  BookSource& source_;
  Reporter* reporter_;
  const ManualPageReading& read_page_;
  std::vector<PageRecord> pages_;
  std::vector<std::uint32_t> queue_;  // pages in the order they were found
  std::unordered_map<std::string, std::uint32_t> numbers_;
  std::unordered_map<Sha1Digest, std::uint32_t, DigestHash> digests_;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> children_;
  std::vector<std::uint32_t> links_;
  std::list<std::uint32_t> order_;
  std::unordered_map<std::uint32_t, Slot> places_;
  std::uint32_t entry_ = kNone;
  std::size_t read_ = 0;
  bool bounded_ = false;
};

}  // namespace

ManualOrder ReadManualOrder(BookSource& source, const std::string& entry,
                            Reporter* reporter, const ManualPageReading& read) {
  return OrderReader(source, reporter, read).Read(entry);
}

}  // namespace leafwright
