// Where a text declares its encoding: the label as it stands and its place,
// so that the label can be read and, once the text is converted, rewritten.
//
// Markup: the XML declaration's encoding when the text begins with one that
// has it (after a UTF-8 byte-order mark, if any); else the first <meta> (in
// any letter case) before the first "<body" that has a charset attribute,
// or an http-equiv of "Content-Type" and a content whose "charset=" names
// one.  Comments are passed over, as browsers pass them over.
//
// A style sheet: `@charset "LABEL";` at its very start (after a UTF-8
// byte-order mark, if any), written exactly so, as CSS asks.
//
// Only the given start of a text is looked at; the caller decides how long
// it is (text_encoding.h).

#ifndef LEAFWRIGHT_CONVERSION_BOOK_ENCODING_DECLARATION_H_
#define LEAFWRIGHT_CONVERSION_BOOK_ENCODING_DECLARATION_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace leafwright {

struct EncodingDeclaration {
  std::size_t at = 0;      // where the label begins in the text
  std::size_t length = 0;  // how many bytes it has
};

// The declaration of a markup text (a content document, a page).
std::optional<EncodingDeclaration> FindMarkupDeclaration(std::string_view text);

// The declaration of a style sheet.
std::optional<EncodingDeclaration> FindStyleSheetDeclaration(
    std::string_view text);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_ENCODING_DECLARATION_H_
