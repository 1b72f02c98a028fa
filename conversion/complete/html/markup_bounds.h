// Markup beyond what any book needs, left out before a document is parsed:
// nesting deeper than kNestingLimit, and attributes of one element beyond
// kAttributeLimit.
//
// The HTML parser checks the open elements at every tag, so the cost of a
// document grows with its length times its depth, and its tree with every
// element it holds open.  A document nested a hundred thousand elements deep
// would take minutes.  Browsers flatten such nesting themselves (Chromium
// stops nesting at 512); here the start tags beyond kNestingLimit open
// elements are left out, with their end tags, before the parse.  Every
// character of text stays.
//
// The parser also compares each attribute of an element with every earlier
// one, so an element of a hundred thousand attributes takes minutes; an
// element keeps its first kAttributeLimit attributes (no real element has
// more than a few dozen) and the rest of its tag up to its '>' (or "/>") is
// left out.
//
// The depth is counted as the parser would see it, closely enough to bound
// the cost: the open elements as markup_scan.h keeps them.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_HTML_MARKUP_BOUNDS_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_HTML_MARKUP_BOUNDS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace leafwright {

// No book is nested deeper; Chromium's parser stops at the same depth.
constexpr std::size_t kNestingLimit = 512;
constexpr std::size_t kAttributeLimit = 256;

// html with the start tags that would open more than nesting_limit elements
// (and their end tags) left out, and the attributes of a tag beyond
// attribute_limit; nothing when no tag goes beyond a limit (the text is then
// used as it is).
std::optional<std::string> BoundMarkup(
    std::string_view html, std::size_t nesting_limit = kNestingLimit,
    std::size_t attribute_limit = kAttributeLimit);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_HTML_MARKUP_BOUNDS_H_
