// What the book's expat readers (the package, encryption.xml) share: an
// element's name without its prefix, an attribute by name, and a parser
// that frees itself.  They read without namespace processing, so a name
// counts after its last ':' whether or not its prefix is declared.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_EXPAT_HELPERS_H_
#define LEAFWRIGHT_CONVERSION_BOOK_EXPAT_HELPERS_H_

#include <expat.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace leafwright {

// An element's name after its last ':'.
inline std::string_view LocalName(const XML_Char* name) {
  std::string_view full(name);
  std::size_t colon = full.rfind(':');
  return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// The value of the attribute called name, or null.
inline const XML_Char* Attribute(const XML_Char** attributes,
                                 std::string_view name) {
  for (; attributes[0] != nullptr; attributes += 2) {
    if (name == attributes[0]) return attributes[1];
  }
  return nullptr;
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using XmlParser = std::unique_ptr<XML_ParserStruct, ParserFree>;

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_EXPAT_HELPERS_H_
