/*
 * Hands out ids unique in the book and later tells which id an element got. Take records the
 * written id in used_, and the document with the original id in present_ and, after a change, in
 * renamed_; Find reads the last two, so it knows only ids already taken.
 */
#include "conversion/book_ids.h"

#include <functional>

namespace leafwright {
namespace {

std::uint64_t IdHash(std::string_view id) {
  return std::hash<std::string_view>()(id);
}

std::uint64_t DocumentIdHash(int document, std::string_view id) {
  std::uint64_t hash = IdHash(id);
  // The + 1 keeps document 0 from contributing a zero product.
  hash ^= (static_cast<std::uint64_t>(document) + 1) * 0x9e3779b97f4a7c15ull +
          (hash << 6) + (hash >> 2);
  return hash;
}

}  // namespace

std::string BookIds::Reserve(const std::string& candidate) {
  std::string id = candidate;
  for (int number = 2; !used_.insert(IdHash(id)).second; ++number) {
    id = candidate + "-" + std::to_string(number);
  }
  return id;
}

std::string BookIds::Take(int document, std::string_view id,
                          std::string_view prefix) {
  if (id.empty()) return std::string();
  std::uint64_t key = DocumentIdHash(document, id);
  bool first_in_document = present_.insert(key).second;
  if (used_.insert(IdHash(id)).second) return std::string(id);
  // If "a" is used and prefix is "d2-", this gives "d2-a", or "d2-a-2" when that is used too.
  std::string taken = Reserve(std::string(prefix) + std::string(id));
  // A repeat within the document is not recorded, so Find keeps answering for the first element.
  if (first_in_document) renamed_.emplace(key, taken);
  return taken;
}

std::optional<std::string> BookIds::Find(int document, std::string_view id) const {
  std::uint64_t key = DocumentIdHash(document, id);
  if (present_.count(key) == 0) return std::nullopt;
  auto renamed = renamed_.find(key);
  if (renamed != renamed_.end()) return renamed->second;
  return std::string(id);
}

}  // namespace leafwright
