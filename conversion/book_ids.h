// The ids of the complete book: unique across all its sections.
//
// The first element that uses an id keeps it; a later one (in a later
// document, or a second one in the same document) gets a prefix, and
// further numbers where that too is taken.  What the registry remembers of
// each id is a 64-bit hash, so its memory grows with the number of ids only,
// never with their length or with the text; two ids that share a hash cost
// at most one needless prefix.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_IDS_H_
#define LEAFWRIGHT_CONVERSION_BOOK_IDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace leafwright {

class BookIds {
 public:
  // An id that no element uses yet: candidate itself, or candidate followed
  // by "-2", "-3", ...  It counts as used from now on.
  std::string Reserve(const std::string& candidate);

  // The id to write for an element of document `document` whose id is `id`:
  // id itself when no earlier element took it, otherwise a Reserve of
  // prefix + id.  An empty id is written as it is.
  std::string Take(int document, std::string_view id, std::string_view prefix);

  // The id written for the first element of `document` that had `id`, or
  // nothing when the document has no such element.
  std::optional<std::string> Find(int document, std::string_view id) const;

 private:
  std::unordered_set<std::uint64_t> used_;
  std::unordered_set<std::uint64_t> present_;  // (document, id) pairs
  std::unordered_map<std::uint64_t, std::string> renamed_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_IDS_H_
