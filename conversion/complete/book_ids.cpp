/*
 * Hands out ids unique across the book, and remembers by hash what became of each document's ids.
 * Take and Reserve both claim ids in used_, while present_ keeps just the number from which Find
 * builds the written id again, so no id text is stored.
 */
#include "conversion/complete/book_ids.h"

#include <functional>

namespace leafwright {
namespace {

// Never 0, which marks a free slot.
std::uint64_t IdHash(std::string_view id) {
  std::uint64_t hash = std::hash<std::string_view>()(id);
  return hash == 0 ? 1 : hash;
}

std::uint64_t DocumentIdHash(int document, std::string_view id) {
  std::uint64_t hash = std::hash<std::string_view>()(id);
  // The document is mixed in so that the same id in two documents has two keys. Without the + 1,
  // document 0 would multiply to nothing.
  hash ^= (static_cast<std::uint64_t>(document) + 1) * 0x9e3779b97f4a7c15ull +
          (hash << 6) + (hash >> 2);
  return hash == 0 ? 1 : hash;
}

std::string Numbered(const std::string& candidate, std::uint32_t number) {
  return number == 0 ? candidate : candidate + "-" + std::to_string(number);
}

}  // namespace

// Gives the slot that holds key, or the free slot where it would go. The table must not be empty
// and must have a free slot, or the search would not end; the mask works because sizes are powers
// of two.
std::size_t FlatKeyTable::SlotOf(std::uint64_t key) const {
  std::size_t mask = keys_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(key * 0x9e3779b97f4a7c15ull >> 20) & mask;
  while (keys_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

bool FlatKeyTable::Insert(std::uint64_t key, std::uint32_t value) {
  // Keeps at least a quarter of the slots free. With 64 slots the 48th key still fits (192 is not
  // above 192), and the 49th doubles the table first. An empty table grows here too.
  if ((count_ + 1) * 4 > keys_.size() * 3) Grow();
  std::size_t slot = SlotOf(key);
  if (keys_[slot] == key) return false;
  keys_[slot] = key;
  values_[slot] = value;
  ++count_;
  return true;
}

void FlatKeyTable::Set(std::uint64_t key, std::uint32_t value) {
  if (!Insert(key, value)) values_[SlotOf(key)] = value;
}

std::optional<std::uint32_t> FlatKeyTable::Find(std::uint64_t key) const {
  if (keys_.empty()) return std::nullopt;
  std::size_t slot = SlotOf(key);
  if (keys_[slot] != key) return std::nullopt;
  return values_[slot];
}

void FlatKeyTable::Grow() {
  std::vector<std::uint64_t> keys(keys_.empty() ? 64 : keys_.size() * 2, 0);
  std::vector<std::uint32_t> values(keys.size(), 0);
  keys.swap(keys_);
  values.swap(values_);
  // A key's slot depends on the table's size, so each key is placed anew; the old arrays are the
  // local ones after the swap.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == 0) continue;
    std::size_t slot = SlotOf(keys[i]);
    keys_[slot] = keys[i];
    values_[slot] = values[i];
  }
}

// Reserving "a" three times gives 0, 2 and 3, for "a", "a-2" and "a-3". A number whose id is
// already used is passed over.
std::uint32_t BookIds::ReserveNumber(const std::string& candidate) {
  std::uint64_t key = IdHash(candidate);
  if (used_.Insert(key)) return 0;
  // Numbering goes on from the last number this candidate got, so that a
  // hundred thousand copies of one id cost one step each.
  std::uint32_t number = next_number_.Find(key).value_or(2);
  while (!used_.Insert(IdHash(Numbered(candidate, number)))) ++number;
  next_number_.Set(key, number + 1);
  return number;
}

std::string BookIds::Reserve(const std::string& candidate) {
  return Numbered(candidate, ReserveNumber(candidate));
}

std::string BookIds::Take(int document, std::string_view id,
                          std::string_view prefix) {
  if (id.empty()) return std::string();
  std::uint64_t key = DocumentIdHash(document, id);
  if (used_.Insert(IdHash(id))) {
    present_.Insert(key, 0);
    return std::string(id);
  }
  std::string candidate = std::string(prefix) + std::string(id);
  std::uint32_t number = ReserveNumber(candidate);
  // Stored one higher because 0 means that the id was kept: a prefixed id without a number is
  // stored as 1, one ending in "-2" as 3. Find subtracts the 1 again.
  present_.Insert(key, number + 1);  // only the first of the document counts
  return Numbered(candidate, number);
}

std::optional<std::string> BookIds::Find(int document, std::string_view id,
                                         std::string_view prefix) const {
  std::optional<std::uint32_t> taken = present_.Find(DocumentIdHash(document, id));
  if (!taken) return std::nullopt;
  if (*taken == 0) return std::string(id);
  return Numbered(std::string(prefix) + std::string(id), *taken - 1);
}

}  // namespace leafwright
