// The ids of the complete book: unique across all its sections.
//
// The first element that uses an id keeps it; a later one (in a later
// document, or a second one in the same document) gets its document's prefix,
// and a number after it where that too is taken.  What the registry keeps of
// each id is a 64-bit hash and a small number, in flat tables, so its memory
// grows with the number of ids only (about 30 bytes each), never with their
// length or with the text; two ids that share a hash cost at most a needless
// prefix.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_BOOK_IDS_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_BOOK_IDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leafwright {

// A set of 64-bit keys, each with a small value, by open addressing.
class FlatKeyTable {
 public:
  // Adds key with value; false (and no change) when key is there already.
  bool Insert(std::uint64_t key, std::uint32_t value = 0);
  // Adds key with value, or gives key that value when it is there.
  void Set(std::uint64_t key, std::uint32_t value);
  // The value of key, or nothing.
  std::optional<std::uint32_t> Find(std::uint64_t key) const;

 private:
  std::size_t SlotOf(std::uint64_t key) const;
  void Grow();

  std::vector<std::uint64_t> keys_;  // 0 marks a free slot
  std::vector<std::uint32_t> values_;
  std::size_t count_ = 0;
};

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
  // nothing when the document has no such element.  prefix: as given to Take.
  std::optional<std::string> Find(int document, std::string_view id,
                                  std::string_view prefix) const;

 private:
  // Reserve, giving the number that was added (0 for none).
  std::uint32_t ReserveNumber(const std::string& candidate);

  FlatKeyTable used_;
  // (document, id) -> 0 when the id was kept, otherwise 1 + the number that
  // Reserve added to prefix + id.
  FlatKeyTable present_;
  // candidate -> the number to try first when it is reserved again.
  FlatKeyTable next_number_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_BOOK_IDS_H_
