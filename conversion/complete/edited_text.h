// Writing a document's text with its section's edits applied: replacements
// (their file marks made data: URIs), and pictures and media embedded as
// data: URIs read from the book.  Links and followed ids wait for the whole
// book, so they are handed back to the caller.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_EDITED_TEXT_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_EDITED_TEXT_H_

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "conversion/book/book_source.h"
#include "conversion/complete/data_uri.h"
#include "conversion/complete/section_edits.h"

namespace leafwright {

// Where written text goes.
using TextSink = std::function<void(std::string_view)>;

// Writes text with each file mark (data_uri.h) as the data: URI of the file
// read from source (or its name, when it cannot be read).
void WriteWithFiles(std::string_view text, const TextSink& write,
                    DataUriCache* uris, BookSource* source);

// Writes html[begin, end) with the edits (in order, inside that range)
// applied: a replacement as its text (file marks made URIs), an embed as the
// attribute with a data: URI of the file read from source, or the URI alone
// (as it was, when the file cannot be read or is larger than the edit
// allows); a link edit, and one that follows ids, is handed to write_link.
// uris, when given, keeps the URIs of small files for their next use.
void WriteEditedText(BookSource& source, std::string_view html,
                     std::size_t begin, std::size_t end,
                     const std::vector<SectionEdit>& edits,
                     const TextSink& write,
                     const std::function<void(const SectionEdit&)>& write_link,
                     DataUriCache* uris = nullptr);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_EDITED_TEXT_H_
