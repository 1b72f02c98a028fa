#include "conversion/complete/book_styles.h"

#include <functional>
#include <optional>

#include "conversion/book/text_encoding.h"
#include "conversion/complete/css_urls.h"
#include "conversion/complete/data_uri.h"
#include "conversion/complete/section_rewriter.h"
#include "conversion/files/text_file.h"

namespace leafwright {
namespace {

// How deep @import'ed sheets are followed; also ends an import cycle.
constexpr int kMaxImportDepth = 4;

// "</style" would end the <style> element early; "<\/style" means the same
// to CSS (where it is not valid anyway) and does not.
std::string GuardStyleEnd(std::string css) {
  for (std::size_t at = css.find("</"); at != std::string::npos;
       at = css.find("</", at + 2)) {
    std::string_view rest(css.data() + at + 2, std::min<std::size_t>(5, css.size() - at - 2));
    std::string lower;
    for (char c : rest) lower += (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    if (lower == "style") css.replace(at, 2, "<\\/");
  }
  return css;
}

}  // namespace

BookStyles::BookStyles(BookSource& source, const std::string& spool_folder,
                       DataUriCache* uris)
    : source_(source), uris_(uris), spool_(spool_folder) {}

bool BookStyles::AddSheet(const std::string& name, std::string_view media) {
  std::string key = name + '\0' + std::string(media);
  auto known = sheets_read_.find(key);
  if (known != sheets_read_.end()) return known->second;
  std::string bytes;
  bool read = source_.ReadWhole(name, &bytes) == 0;
  bytes = TextInUtf8(std::move(bytes), TextKind::kStyleSheet);
  sheets_read_.emplace(key, read);
  if (read) Gather(EmbedUrls(bytes, name, 0), media);
  return read;
}

void BookStyles::AddText(std::string_view css, std::string_view media,
                         const std::string& base) {
  Gather(EmbedUrls(css, base, 0), media);
}

std::string BookStyles::EmbedUrls(std::string_view css, const std::string& base) {
  return EmbedUrls(css, base, 0);
}

std::string BookStyles::EmbedUrls(std::string_view css, const std::string& base,
                                  int depth) {
  return RewriteCssUrls(css, [&](std::string_view url, bool is_import)
                                 -> std::optional<std::string> {
    if (url.empty() || url[0] == '#') return std::nullopt;
    std::optional<BookReference> file = ResolveBookReference(base, url);
    if (!file || file->name == base) return std::nullopt;
    std::optional<std::string> uri = FileUri(file->name, is_import, depth);
    if (!uri) return std::nullopt;
    if (file->has_fragment &&
        file->fragment.find_first_of("\"\\\n\r\f") == std::string::npos) {
      *uri += "#" + file->fragment;
    }
    return uri;
  });
}

// The data: URI of the file name, a style sheet with its own url()s
// embedded; nothing when it cannot be read, or for a sheet imported too deep.
std::optional<std::string> BookStyles::FileUri(const std::string& name,
                                               bool is_import, int depth) {
  if (const std::string* kept = uris_ && !is_import ? uris_->Find(name) : nullptr) {
    return *kept;
  }
  std::string bytes;
  if (source_.ReadWhole(name, &bytes) != 0) return std::nullopt;
  std::string mime_type = MimeTypeOf(name, bytes);
  if (is_import || mime_type == "text/css") {
    if (depth >= kMaxImportDepth) return std::nullopt;
    bytes = TextInUtf8(std::move(bytes), TextKind::kStyleSheet);
    return DataUri("text/css", EmbedUrls(bytes, name, depth + 1));
  }
  std::string uri = DataUri(mime_type, bytes);
  if (uris_) uris_->Keep(name, uri);
  return uri;
}

void BookStyles::Gather(const std::string& css, std::string_view media) {
  std::string key = std::string(media) + '\0' + css;
  if (!texts_gathered_.insert(std::hash<std::string>()(key)).second) return;
  std::string start = "<style";
  if (!media.empty()) start += " media=" + QuotedAttribute(media);
  start += ">\n";
  spool_.Write(start);
  spool_.Write(GuardStyleEnd(css));
  spool_.Write("\n</style>\n");
}

void BookStyles::WriteTo(TextFile& output) {
  spool_.Rewind();
  char buffer[1 << 16];
  while (std::size_t count = spool_.Read(buffer, sizeof buffer)) {
    output.WriteText(std::string_view(buffer, count));
  }
}

}  // namespace leafwright
