// The edits that a section's plan makes of a content document's bytes.
//
// Each edit stands for bytes [begin, end) of the document and says, by its
// kind, what goes there instead; everything between the edits is copied as
// it is.  Edits are in order and do not overlap.  How they are written is
// edited_text.h's concern; the links and the followed ids wait for the whole
// book (complete_book.h).

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_EDITS_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_EDITS_H_

#include <cstddef>
#include <string>
#include <variant>

#include "conversion/complete/id_references.h"

namespace leafwright {

// The bytes become text, whose file marks (data_uri.h) are made data: URIs.
struct ReplaceText {
  std::string text;
};

// The attribute becomes attribute="data:..." with the bytes of the
// root-relative file; one that cannot be read, or that is larger than
// largest (0: any size), stays as it was.
struct EmbedAttribute {
  std::string attribute;  // its name as the document writes it
  std::string file;
  std::size_t largest = 0;
};

// The bytes, a URL inside an attribute's value, become the data: URI of the
// root-relative file (or stay, when it cannot be read).
struct EmbedUrl {
  std::string file;
};

// The attribute becomes attribute="#..." leading to the place of
// document#fragment in the joined book.
struct LinkAttribute {
  std::string attribute;  // its name as the document writes it
  std::string document;   // root-relative
  std::string fragment;   // empty for none
};

// The attribute names ids of its document that the document may define
// further on: once the document is done it becomes attribute="..." with
// value followed as form says, or stays as kept when that is written (the
// value as the document has it).
struct FollowIds {
  std::string attribute;  // its name as the document writes it
  IdReferenceForm form = IdReferenceForm::kList;
  std::string value;      // to follow, any url()s marked
  std::string written;    // the value as the document has it
  std::string kept;       // the attribute's bytes
};

struct SectionEdit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::variant<ReplaceText, EmbedAttribute, EmbedUrl, LinkAttribute, FollowIds>
      change;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_EDITS_H_
