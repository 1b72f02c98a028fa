// A style sheet kept to some sections of the complete book.
//
// A sheet that only some documents of a book use must style only those
// documents' sections.  ScopeCssSelectors rewrites the selectors of the
// sheet's style rules, and nothing else, so that they match only inside an
// element of the scope class (the sections that use the sheet carry it):
//
// - `p`, `.note em`, `h1::before` match only elements inside the section:
//   the rule's subject gets `:where(.SCOPE *)` (before a pseudo-element);
// - `html`, `body` and `:root` stand for the section itself: `body` becomes
//   `:where(.SCOPE)`, `body.x p` becomes `:where(.SCOPE).x p...`, and
//   `html body` or `html > body` is the section alone;
// - `:where()` adds nothing to a selector's specificity, so the cascade
//   between the book's rules stays as the documents had it.
//
// The sheet is read token by token (css_tokens.h).  The rules inside @media,
// @supports, @layer, @container and @document blocks are rewritten the same
// way, at any depth; @font-face, @keyframes, @page and the like, every
// declaration block, every comment and every other byte are kept as they
// were.  Nesting is followed with a stack of its own, never with recursion.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_CSS_CSS_SCOPE_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_CSS_CSS_SCOPE_H_

#include <string>
#include <string_view>

namespace leafwright {

// css with every style rule's selectors kept to elements of scope_class (a
// class name: letters, digits, '-' and '_').
std::string ScopeCssSelectors(std::string_view css, std::string_view scope_class);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_CSS_CSS_SCOPE_H_
