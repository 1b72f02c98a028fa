/*
 * Collects the book's style sheets with their files embedded, and counts how many sections use
 * each, so that a sheet not used by all of them can be kept to its own. BeginSection comes before
 * a section's AddSheet and AddText calls, which embed, drop repeats through Gather and record the
 * use. WriteTo comes last, once the counts are final. The records in sheets_ and the texts in
 * spool_ share one order, which links the two.
 */
#include "conversion/complete/book_styles.h"

#include <functional>
#include <optional>

#include "conversion/book/text_encoding.h"
#include "conversion/complete/css_scope.h"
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
    // Near the end of the text fewer than five characters may be left; the shorter piece then
    // simply does not match.
    std::string_view rest(css.data() + at + 2, std::min<std::size_t>(5, css.size() - at - 2));
    std::string lower;
    for (char c : rest) lower += (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    if (lower == "style") css.replace(at, 2, "<\\/");
  }
  return css;
}

// css kept to the sections of scope_class, and so are the sheets it
// @imports (embedded as data: URIs), up to the depth they were embedded to.
std::string ScopeSheet(std::string_view css, std::string_view scope_class,
                       int depth) {
  std::string scoped = ScopeCssSelectors(css, scope_class);
  // At the last level the sheet's own selectors are still scoped, but its imports are not opened
  // any more.
  if (depth >= kMaxImportDepth) return scoped;
  return RewriteCssUrls(scoped, [&](std::string_view url, bool is_import)
                                    -> std::optional<std::string> {
    constexpr std::string_view kEmbeddedSheet = "data:text/css;base64,";
    if (!is_import || url.substr(0, kEmbeddedSheet.size()) != kEmbeddedSheet) {
      return std::nullopt;
    }
    // The rules of an imported sheet are hidden in its base64 text, so it is decoded, scoped one
    // level deeper and encoded again.
    std::optional<std::string> imported =
        DecodeBase64(url.substr(kEmbeddedSheet.size()));
    if (!imported) return std::nullopt;
    return DataUri("text/css", ScopeSheet(*imported, scope_class, depth + 1));
  });
}

}  // namespace

BookStyles::BookStyles(BookSource& source, const std::string& spool_folder,
                       DataUriCache* uris)
    : source_(source), uris_(uris), spool_(spool_folder) {}

void BookStyles::BeginSection(std::size_t section) {
  section_ = section;
  section_sheets_.clear();
}

bool BookStyles::AddSheet(const std::string& name, std::string_view media) {
  // The zero byte keeps name and media apart, so that two different pairs cannot run together into
  // one key.
  std::string key = name + '\0' + std::string(media);
  auto known = sheets_read_.find(key);
  if (known == sheets_read_.end()) {
    std::string bytes;
    std::uint32_t sheet = kUnreadable;
    if (source_.ReadWhole(name, &bytes) == 0) {
      // In UTF-8, up to its first byte 26 where every text ends.
      bytes = TextInUtf8(std::move(bytes), TextKind::kStyleSheet);
      sheet = Gather(EmbedUrls(bytes, name, 0), media);
    }
    // A sheet that could not be read is remembered as well, so later documents linking it for the
    // same media do not try the file again.
    known = sheets_read_.emplace(key, sheet).first;
  }
  if (known->second == kUnreadable) return false;
  Use(known->second);
  return true;
}

void BookStyles::AddText(std::string_view css, std::string_view media,
                         const std::string& base) {
  // Embedding comes before the comparison in Gather: the same relative url in two folders can name
  // two files, and such texts must not count as one sheet.
  Use(Gather(EmbedUrls(css, base, 0), media));
}

void BookStyles::Use(std::uint32_t sheet) {
  Sheet& record = sheets_[sheet];
  // A sheet used twice in one section counts once. This relies on sections being handled one after
  // another.
  if (record.last_section == section_) return;
  record.last_section = section_;
  ++record.sections;
  section_sheets_.push_back(sheet);
}

bool BookStyles::IsScoped(std::uint32_t sheet, std::size_t sections) const {
  // Of 10 sections, a sheet used by 3 is scoped and one used by all 10 is not. The answer can
  // change until the last section is done.
  return sheets_[sheet].sections < sections;
}

std::string BookStyles::ScopeClass(std::uint32_t sheet) {
  return "lw-s" + std::to_string(sheet + 1);
}

std::string BookStyles::EmbedUrls(std::string_view css, const std::string& base) {
  return EmbedUrls(css, base, 0);
}

std::string BookStyles::EmbedUrls(std::string_view css, const std::string& base,
                                  int depth) {
  return RewriteCssUrls(css, [&](std::string_view url, bool is_import)
                                 -> std::optional<std::string> {
    // A bare fragment points into the document itself and names no file to embed.
    if (url.empty() || url[0] == '#') return std::nullopt;
    std::optional<BookReference> file = ResolveBookReference(base, url);
    // A file that names itself would otherwise be embedded in itself.
    if (!file || file->name == base) return std::nullopt;
    std::optional<std::string> uri = FileUri(file->name, is_import, depth);
    if (!uri) return std::nullopt;
    // Quotes, backslashes and line ends could end or garble the CSS string around the URI, so a
    // fragment with one of them is dropped and the URI goes without it.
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
  // Imports go past the cache because they are read as style sheets whatever their type. Sheets
  // are not kept in it either: how much of one is embedded depends on the depth.
  if (const std::string* kept = uris_ && !is_import ? uris_->Find(name) : nullptr) {
    return *kept;
  }
  std::string bytes;
  if (source_.ReadWhole(name, &bytes) != 0) return std::nullopt;
  std::string mime_type = MimeTypeOf(name, bytes);
  if (is_import || mime_type == "text/css") {
    // Two sheets that import each other pass the check for a self-reference; they are embedded at
    // depths 0 to 3, and the next one gets nothing.
    if (depth >= kMaxImportDepth) return std::nullopt;
    bytes = TextInUtf8(std::move(bytes), TextKind::kStyleSheet);
    return DataUri("text/css", EmbedUrls(bytes, name, depth + 1));
  }
  std::string uri = DataUri(mime_type, bytes);
  if (uris_) uris_->Keep(name, uri);
  return uri;
}

std::uint32_t BookStyles::Gather(const std::string& css, std::string_view media) {
  std::string key = std::string(media) + '\0' + css;
  // The index offered is the one the new sheet will have, so it must be taken before the
  // push_back. For a known text it is ignored and the earlier index returned.
  auto gathered = texts_gathered_.emplace(
      std::hash<std::string>()(key), static_cast<std::uint32_t>(sheets_.size()));
  if (!gathered.second) return gathered.first->second;
  Sheet sheet;
  sheet.length = css.size();
  sheet.media = std::string(media);
  sheets_.push_back(std::move(sheet));
  // WriteTo finds a text by order and length alone, so each record needs exactly one write, of the
  // length recorded.
  spool_.Write(css);
  return gathered.first->second;
}

void BookStyles::WriteTo(TextFile& output, std::size_t sections) {
  spool_.Rewind();
  std::string css;
  for (std::uint32_t number = 0; number < sheets_.size(); ++number) {
    const Sheet& sheet = sheets_[number];
    css.resize(sheet.length);
    if (!spool_.ReadExactly(css.data(), css.size())) css.clear();
    std::string start = "<style";
    if (!sheet.media.empty()) start += " media=" + QuotedAttribute(sheet.media);
    start += ">\n";
    output.WriteText(start);
    // The guard runs last so that it also covers what scoping has written.
    output.WriteText(GuardStyleEnd(IsScoped(number, sections)
                                       ? ScopeSheet(css, ScopeClass(number), 0)
                                       : css));
    output.WriteText("\n</style>\n");
  }
}

}  // namespace leafwright
