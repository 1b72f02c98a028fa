// The content documents of a book in reading order, by their names relative
// to the book's root.
//
// A spine may name one document many times.  Each distinct name is held
// once, and every entry of the reading order is a number that points at its
// name, so the list grows with the spine by a number per entry, never by a
// name per entry.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_BOOK_DOCUMENTS_H_
#define LEAFWRIGHT_CONVERSION_BOOK_BOOK_DOCUMENTS_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace leafwright {

class BookDocuments {
 public:
  BookDocuments() = default;
  // Every name its own entry, in this order.
  BookDocuments(std::vector<std::string> names)  // NOLINT: a plain list
      : names_(std::move(names)) {
    for (std::size_t i = 0; i < names_.size(); ++i) order_.push_back(i);
  }
  BookDocuments(std::initializer_list<std::string> names)
      : BookDocuments(std::vector<std::string>(names)) {}

  // Holds a name, without adding an entry; returns its number for Append.
  std::size_t AddName(std::string name) {
    names_.push_back(std::move(name));
    return names_.size() - 1;
  }
  // Adds an entry for the name that AddName numbered name_number.
  void Append(std::size_t name_number) { order_.push_back(name_number); }

  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  // The name of the entry at index, in reading order.
  const std::string& operator[](std::size_t index) const {
    return names_[order_[index]];
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::size_t> order_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_BOOK_DOCUMENTS_H_
