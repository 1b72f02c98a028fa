// The complete book's writer: the sections spooled in reading order, the
// head with the gathered style sheets, then the sections copied to the
// output with what waited for the whole book put in place.

#include "conversion/complete/complete_book.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "conversion/book/book_kind.h"
#include "conversion/book/html_text.h"
#include "conversion/book/text_encoding.h"
#include "conversion/complete/book_ids.h"
#include "conversion/complete/css/book_styles.h"
#include "conversion/complete/data_uri.h"
#include "conversion/complete/edited_text.h"
#include "conversion/complete/html/xhtml_reading.h"
#include "conversion/complete/parse_ahead.h"
#include "conversion/complete/pending_records.h"
#include "conversion/complete/section_plan.h"
#include "conversion/complete/table_of_contents.h"
#include "conversion/files/spool.h"

namespace leafwright {
namespace {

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
      document_numbers_.try_emplace(source.ComparableName(documents[i]),
                                    static_cast<int>(i));
    }
    for (const auto& [alias, name] : facts.aliases) {
      auto document = document_numbers_.find(source.ComparableName(name));
      if (document != document_numbers_.end()) {
        document_numbers_.try_emplace(source.ComparableName(alias),
                                      document->second);
      }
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
    return document_numbers_.count(source_.ComparableName(name)) > 0;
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
  void WritePending(const SectionEdit& edit);
  void WriteLink(const LinkAttribute& link);
  std::string LinkValue(int target, const std::string& fragment) const;
  void WriteFollowedIds(int document, const FollowIds& edit, TextFile& output);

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
      [this](const SectionEdit& edit) { WritePending(edit); }, &uris_);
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
  WritePendingRecord(
      PendingRecord{class_offset_, static_cast<std::uint32_t>(current_),
                    PendingRecord::kSectionClass,
                    PackSectionClasses({own_classes_, styles_.SheetsOfSection()})},
      &classes_);
}

// An attribute that names ids of its document not given yet waits for
// CopySections; a link is written as WriteLink says.
void CompleteBookWriter::WritePending(const SectionEdit& edit) {
  if (const auto* follow = std::get_if<FollowIds>(&edit.change)) {
    WritePendingRecord(PendingRecord{sections_.size(),
                                     static_cast<std::uint32_t>(current_),
                                     PendingRecord::kFollowIds, PackFollowIds(*follow)},
                       &links_);
  } else if (const auto* link = std::get_if<LinkAttribute>(&edit.change)) {
    WriteLink(*link);
  }
}

// A link to an earlier document, or to an id this document has given, is
// written now.  One to a later document waits for CopySections, and so does
// one to an id of this document not given yet.
void CompleteBookWriter::WriteLink(const LinkAttribute& link) {
  sections_.Write(link.attribute + "=");
  int target = document_numbers_.at(source_.ComparableName(link.document));
  // An id of this document that it has not given yet may come further on
  // (the document is planned in pieces).
  bool known = target < current_ ||
               (target == current_ &&
                (link.fragment.empty() ||
                 ids_.Find(target, link.fragment, section_ids_[target] + "-")));
  if (known) {
    sections_.Write(LinkValue(target, link.fragment));
    return;
  }
  WritePendingRecord(PendingRecord{sections_.size(), static_cast<std::uint32_t>(target),
                                   PendingRecord::kLink, link.fragment},
                     &links_);
}

// A section's class attribute: its own classes and those of the sheets that
// are kept to it; nothing when it has none.
std::string SectionClassAttribute(const std::string& pending,
                                  const BookStyles& styles, std::size_t sections) {
  SectionClasses section = UnpackSectionClasses(pending);
  std::string classes = std::move(section.own);
  for (std::uint32_t sheet : section.sheets) {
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
  if (!facts_.contents.entries.empty()) {
    base_of_contents_.clear();  // its links are named from the root
    return std::make_pair(std::size_t{0}, facts_.contents);
  }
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
          WriteLink(LinkAttribute{" href", target->name, target->fragment});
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
void CompleteBookWriter::WriteFollowedIds(int document, const FollowIds& edit,
                                          TextFile& output) {
  std::string value = FollowIdReferences(
      edit.form, edit.value,
      [this, document](std::string_view id) {
        return ids_.Find(document, id, section_ids_[document] + "-");
      });
  if (value == edit.written) {
    output.WriteText(edit.kept);
    return;
  }
  WriteWithFiles(edit.attribute + "=" + QuotedAttribute(value),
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
  PendingRecord link;
  PendingRecord section_class;
  bool link_pending = ReadPendingRecord(&links_, &link);
  bool class_pending = ReadPendingRecord(&classes_, &section_class);
  char buffer[1 << 16];
  std::uint64_t position = 0;
  while (std::size_t count = sections_.Read(buffer, sizeof buffer)) {
    std::string_view piece(buffer, count);
    while (link_pending || class_pending) {
      bool is_class = class_pending &&
                      (!link_pending || section_class.offset <= link.offset);
      const PendingRecord& next = is_class ? section_class : link;
      if (next.offset > position + piece.size()) break;
      std::size_t before = static_cast<std::size_t>(next.offset - position);
      output.WriteText(piece.substr(0, before));
      if (next.kind == PendingRecord::kSectionClass) {
        output.WriteText(SectionClassAttribute(next.value, styles_, documents_.size()));
      } else if (next.kind == PendingRecord::kFollowIds) {
        WriteFollowedIds(static_cast<int>(next.target), UnpackFollowIds(next.value),
                         output);
      } else {
        output.WriteText(LinkValue(static_cast<int>(next.target), next.value));
      }
      piece.remove_prefix(before);
      position += before;
      if (is_class) {
        class_pending = ReadPendingRecord(&classes_, &section_class);
      } else {
        link_pending = ReadPendingRecord(&links_, &link);
      }
    }
    output.WriteText(piece);
    position += piece.size();
  }
}

}  // namespace

void WriteCompleteBook(BookSource& source, const BookDocuments& documents,
                       const BookContext& book, TextFile& output,
                       const PackageFacts& facts, Reporter* progress,
                       const PieceLimits& limits) {
  CompleteBookWriter(source, documents, book, facts, progress, limits).Write(output);
}

}  // namespace leafwright
