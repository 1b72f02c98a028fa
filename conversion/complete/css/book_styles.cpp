#include "conversion/complete/css/book_styles.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "conversion/book/html_text.h"
#include "conversion/book/sha1.h"
#include "conversion/book/text_encoding.h"
#include "conversion/complete/css/css_scope.h"
#include "conversion/complete/css/css_urls.h"
#include "conversion/complete/data_uri.h"
#include "conversion/files/text_file.h"

namespace leafwright {
namespace {

// How deep @imports are followed in a text whose url()s are embedded where
// it stands (a page's style attribute): only those of the text itself.  A
// sheet that such an imported sheet names is embedded as it is.
constexpr int kMaxEmbedDepth = 1;
// How many import conditions may wrap one sheet, and how long they may be;
// an import beyond either is not followed.
constexpr int kMaxWrapperBlocks = 8;
constexpr std::size_t kMaxWrapperLength = 4096;
// The data: URIs that one sheet keeps while it is written; beyond this the
// last one made is kept.
constexpr std::size_t kSheetUriBudget = 16 << 20;

// A url() of a sheet waiting in the spool is a file mark (data_uri.h); a
// NUL of the sheet itself is spooled as U+FFFD, as CSS reads it.
constexpr char kMark = kFileMark;

void ReplaceNuls(std::string* css) {
  if (css->find(kMark) == std::string::npos) return;
  std::string out;
  out.reserve(css->size());
  for (char c : *css) {
    if (c == kMark) {
      out += "\xEF\xBF\xBD";
    } else {
      out += c;
    }
  }
  *css = std::move(out);
}

bool IsStyleEnd(std::string_view css, std::size_t at) {
  static constexpr std::string_view kStyle = "style";
  if (css.size() - at < 2 + kStyle.size()) return false;
  for (std::size_t i = 0; i < kStyle.size(); ++i) {
    char c = css[at + 2 + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kStyle[i]) return false;
  }
  return true;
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
  std::string key = name + '\0' + std::string(media);
  auto known = sheets_read_.find(key);
  if (known == sheets_read_.end()) {
    std::string bytes;
    std::uint32_t sheet = kUnreadable;
    if (source_.ReadWhole(name, &bytes) == 0) {
      // In UTF-8, up to its first byte 26 where every text ends.
      bytes = TextInUtf8(std::move(bytes), TextKind::kStyleSheet);
      sheets_read_[key] = kBeingRead;
      sheet = GatherTree(std::move(bytes), name, media);
    }
    known = sheets_read_.insert_or_assign(key, sheet).first;
  }
  if (known->second == kUnreadable) return false;
  Use(known->second);
  return true;
}

void BookStyles::AddText(std::string_view css, std::string_view media,
                         const std::string& base) {
  Use(GatherTree(std::string(css), base, media));
}

// Gathers the sheet css of the file base and every sheet it imports, each
// not gathered before; walks the imports depth first with a stack, so that
// an imported sheet goes to the head before the sheet that imports it.
std::uint32_t BookStyles::GatherTree(std::string css, const std::string& base,
                                     std::string_view media) {
  struct Frame {
    std::uint32_t sheet;
    std::string wrapper;  // the conditions the sheet is under
    int blocks;
    std::vector<Reading::Import> imports;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  auto gather = [&](Reading reading, std::string wrapper, int blocks) {
    bool is_new = false;
    std::uint32_t sheet = Gather(reading, media, wrapper, blocks, &is_new);
    if (is_new) {
      stack.push_back(
          Frame{sheet, std::move(wrapper), blocks, std::move(reading.imports)});
    }
    return sheet;
  };
  std::uint32_t root = gather(Read(std::move(css), base, 0, 0), "", 0);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.imports.size()) {
      Sheet& sheet = sheets_[top.sheet];
      if (!sheet.placed) {
        sheet.placed = true;
        order_.push_back(top.sheet);
      }
      stack.pop_back();
      continue;
    }
    Reading::Import import = std::move(top.imports[top.next++]);
    std::uint32_t importer = top.sheet;
    std::string key = import.name + '\0' + std::string(media);
    auto known = sheets_read_.find(key);
    std::uint32_t sheet = kUnreadable;
    if (known != sheets_read_.end()) {
      sheet = known->second;
    } else {
      std::string bytes;
      if (source_.ReadWhole(import.name, &bytes) == 0) {
        bytes = TextInUtf8(std::move(bytes), TextKind::kStyleSheet);
        sheets_read_[key] = kBeingRead;
        std::string wrapper = top.wrapper + import.wrapper;
        int blocks = top.blocks + import.blocks;
        // (top moves when the stack grows: nothing of it is used after)
        sheet = gather(Read(std::move(bytes), import.name, wrapper.size(), blocks),
                       std::move(wrapper), blocks);
      }
      sheets_read_[key] = sheet;
    }
    if (sheet == kUnreadable || sheet == kBeingRead) continue;  // or a cycle
    std::vector<std::uint32_t>& imports = sheets_[importer].imports;
    if (std::find(imports.begin(), imports.end(), sheet) == imports.end()) {
      imports.push_back(sheet);
    }
  }
  return root;
}

// css of the file base with its leading imports resolved (each with the
// conditions of its own; those under conditions of wrapper_length bytes and
// `blocks` blocks already) and its url()s marked.  (Each text is let go as
// soon as the next is made: a sheet as large as a book's largest file is
// held at most twice.)
BookStyles::Reading BookStyles::Read(std::string css, const std::string& base,
                                     std::size_t wrapper_length, int blocks) {
  std::vector<CssImport> imports;
  Reading reading;
  std::string body = CutLeadingImports(css, &imports);
  std::string().swap(css);
  ReplaceNuls(&body);
  reading.css = MarkUrls(body, base);
  for (const CssImport& import : imports) {
    std::optional<BookReference> file = ResolveBookReference(base, import.url);
    if (!file || file->name == base) continue;
    int more = 0;
    std::string opened = ImportWrapper(import.conditions, &more);
    if (blocks + more > kMaxWrapperBlocks ||
        wrapper_length + opened.size() > kMaxWrapperLength) {
      continue;
    }
    reading.imports.push_back({file->name, std::move(opened), more});
  }
  return reading;
}

std::string BookStyles::MarkUrls(std::string_view css, const std::string& base) {
  std::unordered_map<std::string, bool> readable;
  return RewriteCssUrls(css, [&](std::string_view url, bool is_import)
                                 -> std::optional<std::string> {
    if (is_import || url.empty() || url[0] == '#') return std::nullopt;
    std::optional<BookReference> file = ResolveBookReference(base, url);
    if (!file || file->name == base) return std::nullopt;
    auto tried = readable.find(file->name);
    if (tried == readable.end()) {
      tried = readable.emplace(file->name, Readable(file->name)).first;
    }
    if (!tried->second) return std::nullopt;
    std::string uri;
    if (CanMarkFile(file->name)) {
      uri = FileMark(file->name);
    } else {
      std::optional<std::string> embedded = FileUri(file->name);
      if (!embedded) return std::nullopt;
      uri = std::move(*embedded);
    }
    if (file->has_fragment &&
        file->fragment.find_first_of(std::string_view("\"\\\n\r\f\0", 6)) ==
            std::string::npos) {
      uri += "#" + file->fragment;
    }
    return uri;
  });
}

// True when the file can be read; a small picture's URI is kept for its
// uses then.
bool BookStyles::Readable(const std::string& name) {
  if (uris_ && uris_->Find(name)) return true;
  std::string bytes;
  if (source_.ReadWhole(name, &bytes) != 0) return false;
  std::string mime_type = MimeTypeOf(name, bytes);
  if (uris_ && mime_type != "text/css" &&
      bytes.size() <= DataUriCache::kLargestUri / 2) {
    uris_->Keep(name, DataUri(mime_type, bytes));
  }
  return true;
}

void BookStyles::Use(std::uint32_t first) {
  std::vector<std::uint32_t> to_use{first};
  while (!to_use.empty()) {
    std::uint32_t sheet = to_use.back();
    to_use.pop_back();
    Sheet& record = sheets_[sheet];
    if (record.last_section == section_) continue;
    record.last_section = section_;
    ++record.sections;
    section_sheets_.push_back(sheet);
    to_use.insert(to_use.end(), record.imports.begin(), record.imports.end());
  }
}

bool BookStyles::IsScoped(std::uint32_t sheet, std::size_t sections) const {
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
    if (url.empty() || url[0] == '#') return std::nullopt;
    std::optional<BookReference> file = ResolveBookReference(base, url);
    if (!file || file->name == base) return std::nullopt;
    std::optional<std::string> uri =
        is_import ? std::nullopt : FileUri(file->name);
    if (is_import && depth < kMaxEmbedDepth) {
      std::string bytes;
      if (source_.ReadWhole(file->name, &bytes) == 0) {
        bytes = TextInUtf8(std::move(bytes), TextKind::kStyleSheet);
        uri = DataUri("text/css", EmbedUrls(bytes, file->name, depth + 1));
      }
    }
    if (!uri) return std::nullopt;
    if (file->has_fragment &&
        file->fragment.find_first_of("\"\\\n\r\f") == std::string::npos) {
      *uri += "#" + file->fragment;
    }
    return uri;
  });
}

// The data: URI of the file name, its bytes as they are: a style sheet
// named where a picture goes is a picture, whose own url()s are not
// followed, so that no reference writes more than the file's own bytes.
// Nothing when it cannot be read.
std::optional<std::string> BookStyles::FileUri(const std::string& name) {
  if (const std::string* kept = uris_ ? uris_->Find(name) : nullptr) return *kept;
  std::string bytes;
  if (source_.ReadWhole(name, &bytes) != 0) return std::nullopt;
  std::string mime_type = MimeTypeOf(name, bytes);
  std::string uri = DataUri(mime_type, bytes);
  if (uris_) uris_->Keep(name, uri);
  return uri;
}

std::uint32_t BookStyles::Gather(const Reading& reading, std::string_view media,
                                 const std::string& wrapper, int blocks,
                                 bool* is_new) {
  // Two sheets are one when their texts and conditions are: known by a
  // digest that no book can make two texts share by chance, and none
  // cheaply on purpose.
  std::string key = std::string(media) + '\0' + wrapper + '\0';
  for (const Reading::Import& import : reading.imports) {
    key += import.name + '\0' + import.wrapper + '\0';
  }
  key += std::to_string(reading.css.size()) + '\0';
  Sha1Digest key_digest = Sha1(key);
  Sha1Digest css_digest = Sha1(reading.css);
  std::string digest(reinterpret_cast<const char*>(key_digest.data()), key_digest.size());
  digest.append(reinterpret_cast<const char*>(css_digest.data()), css_digest.size());
  auto gathered = texts_gathered_.emplace(std::move(digest),
                                          static_cast<std::uint32_t>(sheets_.size()));
  *is_new = gathered.second;
  if (!gathered.second) return gathered.first->second;
  Sheet sheet;
  sheet.offset = spool_.size();
  sheet.length = reading.css.size();
  sheet.media = std::string(media);
  sheet.wrapper = wrapper;
  sheet.blocks = blocks;
  sheets_.push_back(std::move(sheet));
  spool_.Write(reading.css);
  return gathered.first->second;
}

// Writes css with its marks made data: URIs, each file's once while the
// sheet's budget allows, and "</style" written "<\/style" (the same to CSS)
// so that it cannot end the element early.
void BookStyles::WriteSheetText(TextFile& output, std::string_view css) {
  std::unordered_map<std::string, std::string> made;
  std::size_t made_bytes = 0;
  std::string last_name, last_uri;
  std::size_t from = 0;
  for (std::size_t at = 0; at < css.size(); ++at) {
    if (css[at] == '<' && IsStyleEnd(css, at)) {
      output.WriteText(css.substr(from, at - from));
      output.WriteText("<\\/");
      from = at + 2;
      ++at;
      continue;
    }
    if (css[at] != kMark) continue;
    std::size_t end = css.find(kMark, at + 1);
    if (end == std::string_view::npos) break;
    output.WriteText(css.substr(from, at - from));
    std::string name(css.substr(at + 1, end - at - 1));
    from = at = end;
    ++from;
    auto kept = made.find(name);
    if (kept != made.end()) {
      output.WriteText(kept->second);
      continue;
    }
    if (name != last_name) {
      std::optional<std::string> uri = FileUri(name);
      last_name = name;
      last_uri = uri ? std::move(*uri) : std::string();
      if (made_bytes + last_uri.size() <= kSheetUriBudget) {
        made_bytes += last_uri.size();
        made.emplace(name, last_uri);
      }
    }
    // a file that cannot be read now (it could when the sheet was read)
    // stays as the sheet named it, relative to the sheet's file
    output.WriteText(last_uri.empty() ? std::string_view(name) : last_uri);
  }
  output.WriteText(css.substr(std::min(from, css.size())));
}

void BookStyles::WriteTo(TextFile& output, std::size_t sections) {
  spool_.Rewind();
  std::string css;
  for (std::uint32_t number : order_) {
    const Sheet& sheet = sheets_[number];
    css.resize(sheet.length);
    if (!spool_.ReadAt(sheet.offset, css.data(), css.size())) css.clear();
    std::string start = "<style";
    if (!sheet.media.empty()) start += " media=" + QuotedAttribute(sheet.media);
    start += ">\n";
    output.WriteText(start);
    WriteSheetText(output, sheet.wrapper);
    if (IsScoped(number, sections)) {
      WriteSheetText(output, ScopeCssSelectors(css, ScopeClass(number)));
    } else {
      WriteSheetText(output, css);
    }
    output.WriteText(std::string(static_cast<std::size_t>(sheet.blocks), '}'));
    output.WriteText("\n</style>\n");
  }
}

}  // namespace leafwright
