// A document's text written with its edits applied.

#include "conversion/complete/edited_text.h"

#include <string>

namespace leafwright {
namespace {

// The picture's bytes go in as a data: URI: an attribute's whole (before and
// after its URI) or the URI alone.  One that cannot be read, or is larger
// than largest (0: any size), keeps its bytes html[begin, end) as they were.
// A small picture's URI is kept in uris (when given) for its next use; a
// large one is encoded piece by piece.
void WriteEmbed(BookSource& source, std::string_view html, std::size_t begin,
                std::size_t end, const std::string& before,
                std::string_view after, const std::string& file,
                std::size_t largest, const TextSink& write, DataUriCache* uris) {
  const std::string* kept = uris ? uris->Find(file) : nullptr;
  if (kept != nullptr) {
    write(before);
    write(*kept);
    write(after);
    return;
  }
  std::string bytes;
  if (source.ReadWhole(file, &bytes) != 0 ||
      (largest != 0 && bytes.size() > largest)) {
    write(html.substr(begin, end - begin));
    return;
  }
  std::string mime_type = MimeTypeOf(file, bytes);
  if (uris != nullptr && bytes.size() <= DataUriCache::kLargestUri / 2) {
    std::string uri = DataUri(mime_type, bytes);
    write(before);
    write(uri);
    write(after);
    uris->Keep(file, std::move(uri));
    return;
  }
  write(before + "data:" + mime_type + ";base64,");
  constexpr std::size_t kPiece = 3 << 14;  // whole base64 groups
  std::string encoded;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    encoded.clear();
    AppendBase64(std::string_view(bytes).substr(at, kPiece), &encoded);
    write(encoded);
  }
  write(after);
}

// Writes one edit of html in place of its bytes.
class EditWriter {
 public:
  EditWriter(BookSource& source, std::string_view html, const SectionEdit& edit,
             const TextSink& write,
             const std::function<void(const SectionEdit&)>& write_link,
             DataUriCache* uris)
      : source_(source), html_(html), edit_(edit), write_(write),
        write_link_(write_link), uris_(uris) {}

  void operator()(const ReplaceText& replace) const {
    WriteWithFiles(replace.text, write_, uris_, &source_);
  }
  void operator()(const EmbedAttribute& embed) const {
    WriteEmbed(source_, html_, edit_.begin, edit_.end, embed.attribute + "=\"",
               "\"", embed.file, embed.largest, write_, uris_);
  }
  void operator()(const EmbedUrl& embed) const {
    WriteEmbed(source_, html_, edit_.begin, edit_.end, std::string(), "",
               embed.file, 0, write_, uris_);
  }
  void operator()(const LinkAttribute&) const { write_link_(edit_); }
  void operator()(const FollowIds&) const { write_link_(edit_); }

 private:
  BookSource& source_;
  std::string_view html_;
  const SectionEdit& edit_;
  const TextSink& write_;
  const std::function<void(const SectionEdit&)>& write_link_;
  DataUriCache* uris_;
};

}  // namespace

void WriteWithFiles(std::string_view text, const TextSink& write,
                    DataUriCache* uris, BookSource* source) {
  WriteMarkedText(text, write, [&](const std::string& name) {
    // a file that cannot be read now is written by its name
    WriteEmbed(*source, name, 0, name.size(), std::string(), "", name, 0,
               write, uris);
  });
}

void WriteEditedText(BookSource& source, std::string_view html,
                     std::size_t begin, std::size_t end,
                     const std::vector<SectionEdit>& edits,
                     const TextSink& write,
                     const std::function<void(const SectionEdit&)>& write_link,
                     DataUriCache* uris) {
  std::size_t at = begin;
  for (const SectionEdit& edit : edits) {
    if (edit.begin < at || edit.end > end) continue;  // one place changes once
    write(html.substr(at, edit.begin - at));
    std::visit(EditWriter(source, html, edit, write, write_link, uris), edit.change);
    at = edit.end;
  }
  write(html.substr(at, end - at));
}

}  // namespace leafwright
