#include "conversion/complete/complete_book.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "conversion/book/book_encryption.h"
#include "conversion/book/book_kind.h"
#include "conversion/book/html_text.h"
#include "conversion/book/package_text.h"
#include "conversion/book/spine_documents.h"
#include "conversion/book/text_encoding.h"
#include "conversion/complete/book_ids.h"
#include "conversion/complete/book_styles.h"
#include "conversion/complete/data_uri.h"
#include "conversion/complete/parse_ahead.h"
#include "conversion/complete/section_rewriter.h"
#include "conversion/complete/table_of_contents.h"
#include "conversion/complete/xhtml_reading.h"
#include "conversion/files/spool.h"

namespace leafwright {
namespace {

// What waits for the whole book: it goes at `offset` of the sections'
// spool.  A link to a later document (target, fragment); the class of a
// section (target: the section; fragment: its own classes, then a NUL and
// the numbers of the sheets it uses); or an attribute that names ids of its
// document (target: the document; fragment: the edit, PackFollowIds).  Kept
// in spools, so that a book of many links needs no more memory than one of
// few.
struct PendingLink {
  enum Kind : std::uint32_t { kLink = 0, kSectionClass = 1, kFollowIds = 2 };
  std::uint64_t offset = 0;
  std::uint32_t target = 0;
  std::uint32_t kind = kLink;
  std::string fragment;
};

void WritePendingLink(const PendingLink& link, Spool* spool) {
  std::uint32_t length = static_cast<std::uint32_t>(link.fragment.size());
  spool->Write(std::string_view(reinterpret_cast<const char*>(&link.offset), 8));
  spool->Write(std::string_view(reinterpret_cast<const char*>(&link.target), 4));
  spool->Write(std::string_view(reinterpret_cast<const char*>(&link.kind), 4));
  spool->Write(std::string_view(reinterpret_cast<const char*>(&length), 4));
  spool->Write(link.fragment);
}

// The next link of the spool; false at its end.
bool ReadPendingLink(Spool* spool, PendingLink* link) {
  std::uint32_t length = 0;
  if (!spool->ReadExactly(reinterpret_cast<char*>(&link->offset), 8) ||
      !spool->ReadExactly(reinterpret_cast<char*>(&link->target), 4) ||
      !spool->ReadExactly(reinterpret_cast<char*>(&link->kind), 4) ||
      !spool->ReadExactly(reinterpret_cast<char*>(&length), 4)) {
    return false;
  }
  link->fragment.resize(length);
  return spool->ReadExactly(link->fragment.data(), length);
}

// A kFollowIds edit as the fragment of a pending link, and back.
std::string PackFollowIds(const SectionEdit& edit) {
  std::string packed(1, edit.form);
  for (const std::string* part : {&edit.text, &edit.name, &edit.fragment, &edit.kept}) {
    std::uint32_t length = static_cast<std::uint32_t>(part->size());
    packed.append(reinterpret_cast<const char*>(&length), 4);
    packed += *part;
  }
  return packed;
}

SectionEdit UnpackFollowIds(const std::string& packed) {
  SectionEdit edit;
  edit.kind = SectionEdit::Kind::kFollowIds;
  edit.form = packed.empty() ? 0 : packed[0];
  std::size_t at = 1;
  for (std::string* part : {&edit.text, &edit.name, &edit.fragment, &edit.kept}) {
    std::uint32_t length = 0;
    if (at + 4 > packed.size()) break;
    std::memcpy(&length, packed.data() + at, 4);
    at += 4;
    *part = packed.substr(at, length);
    at += length;
  }
  return edit;
}

// True when the file name of a root-relative name says it is a cover.
bool NamedAsCover(const std::string& name) {
  std::string file = name.substr(name.rfind('/') + 1);
  for (char& c : file) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return file.find("cover") != std::string::npos;
}

class CompleteBookWriter : public SectionHooks {
 public:
  CompleteBookWriter(BookSource& source, const BookDocuments& documents,
                     const BookContext& book, const PackageFacts& facts,
                     Reporter* progress, const PieceLimits& limits)
      : progress_(progress),
        limits_(limits),
        source_(source),
        documents_(documents),
        book_(book),
        facts_(facts),
        styles_(source, BookFolder(book.output_file_name), &uris_),
        sections_(BookFolder(book.output_file_name)),
        links_(BookFolder(book.output_file_name)),
        classes_(BookFolder(book.output_file_name)) {
    for (std::size_t i = 0; i < documents.size(); ++i) {
      document_numbers_.try_emplace(documents[i], static_cast<int>(i));
    }
  }

  void Write(TextFile& output) {
    {
      std::optional<std::pair<std::size_t, TableOfContents>> contents =
          FindTableOfContents();
      ParseAhead parsed(source_, documents_, std::nullopt,
                        limits_.largest_whole_parse);
      parsed.ReadAsXhtml([this](std::size_t entry, const std::string& name) {
        return (entry < facts_.xhtml.size() && facts_.xhtml[entry]) ||
               IsXhtmlName(name);
      });
      for (std::size_t i = 0; i < documents_.size(); ++i) {
        if (contents && contents->first == i) SpoolTableOfContents(contents->second, i);
        SpoolSection(static_cast<int>(i), *parsed.Next());
        if (progress_) {
          ReportProgress(*progress_, i + 1, documents_.size(), sections_.size());
        }
      }
      if (contents && contents->first == documents_.size()) {
        SpoolTableOfContents(contents->second, documents_.size());
      }
    }
    output.WriteText("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n");
    output.WriteText(kContentPolicyRow);
    output.WriteText("<title>" + BookTitleText(book_) + "</title>\n");
    styles_.WriteTo(output, documents_.size());
    output.WriteText("</head>\n<body>\n");
    output.WriteText(AuthorHeading(book_));
    output.WriteText("<h3 align=center>" + EscapeHtml(book_.title) + "</h3>\n");
    CopySections(output);
    output.WriteText("</body>\n</html>\n");
  }

  // SectionHooks:
  std::string TakeId(std::string_view id) override {
    return ids_.Take(current_, id, section_ids_[current_] + "-");
  }
  bool IsBookDocument(const std::string& name) override {
    return document_numbers_.count(name) > 0;
  }
  bool AddStyleSheet(const std::string& name, std::string_view media) override {
    return styles_.AddSheet(name, media);
  }
  void AddStyleText(std::string_view css, std::string_view media,
                    const std::string& base) override {
    styles_.AddText(css, media, base);
  }
  std::string EmbedCssUrls(std::string_view css, const std::string& base) override {
    // marked: the URIs are made as the section is written
    return styles_.MarkUrls(css, base);
  }
  std::optional<std::string> FindId(std::string_view id) override {
    return ids_.Find(current_, id, section_ids_[current_] + "-");
  }

 private:
  std::optional<std::pair<std::size_t, TableOfContents>> FindTableOfContents();
  std::optional<TableOfContents> ReadTableOfContents(const std::string& name,
                                                     bool is_ncx);
  void SpoolTableOfContents(const TableOfContents& contents, std::size_t before);
  void SpoolSection(int number, const ParsedDocument& document);
  void WriteSectionStart(const SectionAttributes& attributes);
  void WriteSectionPiece(std::string_view html, const SectionPlan& plan);
  void EndSection();
  void CopySections(TextFile& output);
  void WriteLink(const SectionEdit& edit);
  std::string LinkValue(int target, const std::string& fragment) const;
  void WriteFollowedIds(int document, const SectionEdit& edit, TextFile& output);

  Reporter* progress_;
  PieceLimits limits_;
  BookSource& source_;
  const BookDocuments& documents_;
  const BookContext& book_;
  const PackageFacts& facts_;
  DataUriCache uris_;
  BookStyles styles_;
  Spool sections_;
  BookIds ids_;
  std::unordered_map<std::string, int> document_numbers_;
  std::vector<std::string> section_ids_;
  Spool links_;
  Spool classes_;  // the sections' classes, pending links in their own order
  // The current section's class, pending at this offset of the sections.
  std::uint64_t class_offset_ = 0;
  std::string own_classes_;
  int current_ = 0;
  std::string base_of_contents_;  // the file the table of contents came from
};

void CompleteBookWriter::SpoolSection(int number,
                                      const ParsedDocument& document) {
  current_ = number;
  section_ids_.push_back(ids_.Reserve("doc-" + std::to_string(number + 1)));
  styles_.BeginSection(static_cast<std::size_t>(number));
  if (document.parsed) {
    SectionPlan plan = PlanSection(*document.parsed, documents_[number], *this);
    WriteSectionStart(plan.attributes);
    WriteSectionPiece(document.html, plan);
  } else {
    // Too large to be parsed whole: a piece at a time.
    SectionPieces pieces(document.html, documents_[number], *this,
                         limits_.piece_bytes);
    SectionPlan plan;
    bool more = pieces.Next(&plan);
    WriteSectionStart(pieces.attributes());
    for (; more; more = pieces.Next(&plan)) WriteSectionPiece(document.html, plan);
  }
  EndSection();
}

void CompleteBookWriter::WriteSectionPiece(std::string_view html,
                                           const SectionPlan& plan) {
  WriteEditedText(
      source_, html, plan.body_begin, plan.body_end, plan.edits,
      [this](std::string_view bytes) { sections_.Write(bytes); },
      [this](const SectionEdit& edit) { WriteLink(edit); }, &uris_);
}

// The section's class waits for the whole book: the sheets it uses are
// known once the section is done, and whether each is kept to its sections
// only at the end.
void CompleteBookWriter::WriteSectionStart(const SectionAttributes& attributes) {
  std::string start = "<section id=" + QuotedAttribute(section_ids_[current_]);
  if (!attributes.dir.empty()) start += " dir=" + QuotedAttribute(attributes.dir);
  if (!attributes.lang.empty()) {
    start += " lang=" + QuotedAttribute(attributes.lang);
  }
  sections_.Write(start);
  class_offset_ = sections_.size();
  own_classes_ = attributes.class_names;
  if (attributes.style.empty()) {
    sections_.Write(">");
    return;
  }
  sections_.Write(" style=");
  WriteWithFiles(QuotedAttribute(attributes.style),
                 [this](std::string_view bytes) { sections_.Write(bytes); },
                 &uris_, &source_);
  sections_.Write(">");
}

void CompleteBookWriter::EndSection() {
  sections_.Write("</section>\n");
  if (own_classes_.empty() && styles_.SheetsOfSection().empty()) return;
  std::string classes = own_classes_ + '\0';
  for (std::uint32_t sheet : styles_.SheetsOfSection()) {
    classes.append(reinterpret_cast<const char*>(&sheet), 4);
  }
  WritePendingLink(PendingLink{class_offset_, static_cast<std::uint32_t>(current_),
                               PendingLink::kSectionClass, std::move(classes)},
                   &classes_);
}

// A link to an earlier document, or to an id this document has given, is
// written now.  One to a later document waits for CopySections, and so does
// one to an id of this document not given yet.
void CompleteBookWriter::WriteLink(const SectionEdit& edit) {
  if (edit.kind == SectionEdit::Kind::kFollowIds) {
    WritePendingLink(PendingLink{sections_.size(), static_cast<std::uint32_t>(current_),
                                 PendingLink::kFollowIds, PackFollowIds(edit)},
                     &links_);
    return;
  }
  sections_.Write(edit.text + "=");
  int target = document_numbers_.at(edit.name);
  // An id of this document that it has not given yet may come further on
  // (the document is planned in pieces).
  bool known = target < current_ ||
               (target == current_ &&
                (edit.fragment.empty() ||
                 ids_.Find(target, edit.fragment, section_ids_[target] + "-")));
  if (known) {
    sections_.Write(LinkValue(target, edit.fragment));
    return;
  }
  WritePendingLink(PendingLink{sections_.size(), static_cast<std::uint32_t>(target),
                               PendingLink::kLink, edit.fragment},
                   &links_);
}

// A section's class attribute: its own classes and those of the sheets that
// are kept to it; nothing when it has none.
std::string SectionClassAttribute(const std::string& pending,
                                  const BookStyles& styles, std::size_t sections) {
  std::size_t nul = pending.find('\0');
  std::string classes = pending.substr(0, nul);
  for (std::size_t at = nul + 1; at + 4 <= pending.size(); at += 4) {
    std::uint32_t sheet = 0;
    std::memcpy(&sheet, pending.data() + at, 4);
    if (!styles.IsScoped(sheet, sections)) continue;
    if (!classes.empty()) classes += ' ';
    classes += BookStyles::ScopeClass(sheet);
  }
  return classes.empty() ? std::string() : " class=" + QuotedAttribute(classes);
}

// The book's table of contents, and before which document it goes: none
// when the reading order holds the navigation document, or when the book
// has neither a navigation document nor an NCX with entries.
std::optional<std::pair<std::size_t, TableOfContents>>
CompleteBookWriter::FindTableOfContents() {
  if (!facts_.navigation.empty() && IsBookDocument(facts_.navigation)) {
    return std::nullopt;
  }
  std::optional<TableOfContents> contents;
  if (!facts_.navigation.empty()) contents = ReadTableOfContents(facts_.navigation, false);
  if (!contents && !facts_.ncx.empty()) contents = ReadTableOfContents(facts_.ncx, true);
  if (!contents) return std::nullopt;
  bool cover = !documents_.empty() &&
               (documents_[0] == facts_.cover || NamedAsCover(documents_[0]));
  return std::make_pair(std::size_t{cover ? 1u : 0u}, std::move(*contents));
}

std::optional<TableOfContents> CompleteBookWriter::ReadTableOfContents(
    const std::string& name, bool is_ncx) {
  std::string bytes;
  if (source_.ReadWhole(name, &bytes) != 0) return std::nullopt;
  // expat reads any encoding an NCX declares; gumbo wants UTF-8, which the
  // nav document is turned into as every document is.
  if (is_ncx) {
    CutAtEndMarker(&bytes);
  } else {
    bytes = TextInUtf8(std::move(bytes), TextKind::kMarkup);
  }
  std::string_view text = bytes;
  if (!is_ncx && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  TableOfContents contents = is_ncx ? ReadNcx(text) : ReadNavigationDocument(text);
  if (contents.entries.empty()) return std::nullopt;
  base_of_contents_ = name;
  return contents;
}

// The table goes before the document numbered `before`: links to the
// documents before it are written at once, the others wait.
void CompleteBookWriter::SpoolTableOfContents(const TableOfContents& contents,
                                              std::size_t before) {
  current_ = static_cast<int>(before) - 1;
  WriteTableOfContents(
      contents, [this](std::string_view bytes) { sections_.Write(bytes); },
      [this](const TocEntry& entry) {
        std::optional<BookReference> target =
            ResolveBookReference(base_of_contents_, entry.href);
        if (target && IsBookDocument(target->name)) {
          SectionEdit link;
          link.kind = SectionEdit::Kind::kLink;
          link.text = " href";
          link.name = target->name;
          link.fragment = target->fragment;
          WriteLink(link);
        } else if (!target && !entry.href.empty()) {
          sections_.Write(" href=" + QuotedAttribute(entry.href));
        }
      });
}

std::string CompleteBookWriter::LinkValue(int target,
                                          const std::string& fragment) const {
  std::optional<std::string> id;
  if (!fragment.empty()) {
    id = ids_.Find(target, fragment, section_ids_[target] + "-");
  }
  return QuotedAttribute("#" + (id ? *id : section_ids_[target]));
}

// An attribute that names ids of its document, now that every id is known:
// kept as it was where none of them changed.
void CompleteBookWriter::WriteFollowedIds(int document, const SectionEdit& edit,
                                          TextFile& output) {
  std::string value = FollowIdReferences(
      static_cast<IdReferenceForm>(edit.form), edit.name,
      [this, document](std::string_view id) {
        return ids_.Find(document, id, section_ids_[document] + "-");
      });
  if (value == edit.fragment) {
    output.WriteText(edit.kept);
    return;
  }
  WriteWithFiles(edit.text + "=" + QuotedAttribute(value),
                 [&output](std::string_view bytes) { output.WriteText(bytes); },
                 &uris_, &source_);
}

// The sections go to the output with each pending value put in its place:
// the links and the classes come from two spools, each in the order of
// the sections.
void CompleteBookWriter::CopySections(TextFile& output) {
  sections_.Rewind();
  links_.Rewind();
  classes_.Rewind();
  PendingLink link;
  PendingLink section_class;
  bool link_pending = ReadPendingLink(&links_, &link);
  bool class_pending = ReadPendingLink(&classes_, &section_class);
  char buffer[1 << 16];
  std::uint64_t position = 0;
  while (std::size_t count = sections_.Read(buffer, sizeof buffer)) {
    std::string_view piece(buffer, count);
    while (link_pending || class_pending) {
      bool is_class = class_pending &&
                      (!link_pending || section_class.offset <= link.offset);
      const PendingLink& next = is_class ? section_class : link;
      if (next.offset > position + piece.size()) break;
      std::size_t before = static_cast<std::size_t>(next.offset - position);
      output.WriteText(piece.substr(0, before));
      if (next.kind == PendingLink::kSectionClass) {
        output.WriteText(SectionClassAttribute(next.fragment, styles_, documents_.size()));
      } else if (next.kind == PendingLink::kFollowIds) {
        WriteFollowedIds(static_cast<int>(next.target), UnpackFollowIds(next.fragment),
                         output);
      } else {
        output.WriteText(LinkValue(static_cast<int>(next.target), next.fragment));
      }
      piece.remove_prefix(before);
      position += before;
      if (is_class) {
        class_pending = ReadPendingLink(&classes_, &section_class);
      } else {
        link_pending = ReadPendingLink(&links_, &link);
      }
    }
    output.WriteText(piece);
    position += piece.size();
  }
}

// The picture's bytes go in as a data: URI (an embed edit writes the whole
// attribute, an embed-URI edit the URI alone); one that cannot be read, or
// is larger than the edit allows, keeps its bytes as they were.  A small
// picture's URI is kept in uris (when given) for its next use; a large one
// is encoded piece by piece.
void WriteEmbed(BookSource& source, std::string_view html,
                const SectionEdit& edit, const TextSink& write,
                DataUriCache* uris) {
  bool whole_attribute = edit.kind == SectionEdit::Kind::kEmbed;
  std::string before = whole_attribute ? edit.text + "=\"" : std::string();
  std::string_view after = whole_attribute ? "\"" : "";
  const std::string* kept = uris ? uris->Find(edit.name) : nullptr;
  if (kept != nullptr) {
    write(before);
    write(*kept);
    write(after);
    return;
  }
  std::string bytes;
  if (source.ReadWhole(edit.name, &bytes) != 0 ||
      (edit.largest != 0 && bytes.size() > edit.largest)) {
    write(html.substr(edit.begin, edit.end - edit.begin));
    return;
  }
  std::string mime_type = MimeTypeOf(edit.name, bytes);
  if (uris != nullptr && bytes.size() <= DataUriCache::kLargestUri / 2) {
    std::string uri = DataUri(mime_type, bytes);
    write(before);
    write(uri);
    write(after);
    uris->Keep(edit.name, std::move(uri));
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

}  // namespace

void WriteWithFiles(std::string_view text, const TextSink& write,
                    DataUriCache* uris, BookSource* source) {
  WriteMarkedText(text, write, [&](const std::string& name) {
    SectionEdit edit;
    edit.kind = SectionEdit::Kind::kEmbedUri;
    edit.end = name.size();
    edit.name = name;
    // a file that cannot be read now is written by its name
    WriteEmbed(*source, name, edit, write, uris);
  });
}

namespace {

// The package's navigation documents and cover with root-relative names (a
// name that leaves the book is no name); the documents' kinds are added
// entry by entry with the reading order.
PackageFacts PackageFactsOf(const std::string& package_folder,
                            const PackageContents& contents) {
  auto joined = [&](const std::string& name) {
    if (name.empty()) return std::string();
    std::optional<std::string> path = JoinBookName(package_folder, name);
    return path ? *path : std::string();
  };
  PackageFacts facts;
  facts.navigation = joined(contents.navigation);
  facts.ncx = joined(contents.ncx);
  facts.cover = joined(contents.cover);
  return facts;
}

}  // namespace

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
    switch (edit.kind) {
      case SectionEdit::Kind::kReplace:
        WriteWithFiles(edit.text, write, uris, &source);
        break;
      case SectionEdit::Kind::kEmbed:
      case SectionEdit::Kind::kEmbedUri:
        WriteEmbed(source, html, edit, write, uris);
        break;
      case SectionEdit::Kind::kLink:
      case SectionEdit::Kind::kFollowIds:
        write_link(edit);
        break;
    }
    at = edit.end;
  }
  write(html.substr(at, end - at));
}

ConversionOutcome ConvertCompletePackage(BookSource& source,
                                         const std::string& package_folder,
                                         const PackageContents& contents,
                                         TextFile& input, TextFile& output,
                                         const BookContext& book,
                                         Reporter& reporter) {
  if (contents.documents.empty()) {
    return RejectWrongFormat(input, output, reporter, kNoContentDocument);
  }
  BookEncryption encryption = ReadBookEncryption(source);
  if (encryption.is_protected) {
    return RejectWrongFormat(input, output, reporter, kProtectedBookReason);
  }
  input.CloseText();
  // Each file once, at its first place in the spine: a link to a later
  // entry's fragment lands on that fragment in the file's one section.
  BookDocuments names;
  PackageFacts facts = PackageFactsOf(package_folder, contents);
  ForEachSpineDocumentOnce(
      package_folder, contents, [&](SpineDocument& document) {
        // A name that no file can have stops the book here.
        if (!document.name || document.name->size() >= kLongestBookName) {
          RaiseFatalStop("Fatal error! Unable to open file: " +
                             source.DisplayName(package_folder + document.written),
                         document.name ? FailureReason(206) : kOutsideTheBook);
        }
        names.Append(names.AddName(std::move(*document.name)));
        facts.xhtml.push_back(document.entry < contents.xhtml.size() &&
                              contents.xhtml[document.entry]);
      });
  // Obfuscated fonts are read as they were meant.
  DeobfuscatingSource files(source, encryption, contents);
  WriteCompleteBook(files, names, book, output, facts, &reporter);
  return ReportSuccess(output, book, reporter);
}

ConversionOutcome ConvertCompleteFolderPackage(TextFile& input,
                                               TextFile& output,
                                               const BookContext& book,
                                               Reporter& reporter) {
  std::string package_text = ReadPackageText(input, kPackageSizeLimit + 1);
  if (package_text.size() > kPackageSizeLimit) {
    return RejectWrongFormat(input, output, reporter, kPackageTooLarge);
  }
  // The book's root is the package's folder, or for an unpacked EPUB the
  // folder that holds META-INF.
  std::string root = FolderBookRoot(book.input_file_name);
  FolderBookSource source(root);
  return ConvertCompletePackage(source, book.book_folder.substr(root.size()),
                                ReadPackage(package_text), input, output, book,
                                reporter);
}

void WriteCompleteBook(BookSource& source, const BookDocuments& documents,
                       const BookContext& book, TextFile& output,
                       const PackageFacts& facts, Reporter* progress,
                       const PieceLimits& limits) {
  CompleteBookWriter(source, documents, book, facts, progress, limits).Write(output);
}

}  // namespace leafwright
