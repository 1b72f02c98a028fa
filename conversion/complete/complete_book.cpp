#include "conversion/complete/complete_book.h"

#include <string_view>
#include <unordered_map>

#include "conversion/book/book_encryption.h"
#include "conversion/book/book_kind.h"
#include "conversion/book/html_text.h"
#include "conversion/book/package_text.h"
#include "conversion/book/spine_documents.h"
#include "conversion/complete/book_ids.h"
#include "conversion/complete/book_styles.h"
#include "conversion/complete/data_uri.h"
#include "conversion/complete/parse_ahead.h"
#include "conversion/complete/section_rewriter.h"
#include "conversion/files/spool.h"

namespace leafwright {
namespace {

// A link to a later document, whose value waits for the whole book: it goes
// at `offset` of the sections' spool.  Kept in a spool of its own, so that a
// book of many links needs no more memory than one of few.
struct PendingLink {
  std::uint64_t offset = 0;
  std::uint32_t target = 0;
  std::string fragment;
};

void WritePendingLink(const PendingLink& link, Spool* spool) {
  std::uint32_t length = static_cast<std::uint32_t>(link.fragment.size());
  spool->Write(std::string_view(reinterpret_cast<const char*>(&link.offset), 8));
  spool->Write(std::string_view(reinterpret_cast<const char*>(&link.target), 4));
  spool->Write(std::string_view(reinterpret_cast<const char*>(&length), 4));
  spool->Write(link.fragment);
}

// The next link of the spool; false at its end.
bool ReadPendingLink(Spool* spool, PendingLink* link) {
  std::uint32_t length = 0;
  if (!spool->ReadExactly(reinterpret_cast<char*>(&link->offset), 8) ||
      !spool->ReadExactly(reinterpret_cast<char*>(&link->target), 4) ||
      !spool->ReadExactly(reinterpret_cast<char*>(&length), 4)) {
    return false;
  }
  link->fragment.resize(length);
  return spool->ReadExactly(link->fragment.data(), length);
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

class CompleteBookWriter : public SectionHooks {
 public:
  CompleteBookWriter(BookSource& source, const BookDocuments& documents,
                     const BookContext& book)
      : source_(source),
        documents_(documents),
        book_(book),
        styles_(source, FolderOf(book.output_file_name), &uris_),
        sections_(FolderOf(book.output_file_name)),
        links_(FolderOf(book.output_file_name)) {
    for (std::size_t i = 0; i < documents.size(); ++i) {
      document_numbers_.try_emplace(documents[i], static_cast<int>(i));
    }
  }

  void Write(TextFile& output) {
    {
      ParseAhead parsed(source_, documents_);
      for (std::size_t i = 0; i < documents_.size(); ++i) {
        SpoolSection(static_cast<int>(i), *parsed.Next());
      }
    }
    output.WriteText("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n");
    output.WriteText("<title>" + EscapeHtml(book_.author) + " - " +
                     EscapeHtml(book_.title) + "</title>\n");
    styles_.WriteTo(output);
    output.WriteText("</head>\n<body>\n");
    output.WriteText("<h2 align=center>" + EscapeHtml(book_.author) + "</h2>\n");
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
  void AddStyleText(std::string_view css, std::string_view media) override {
    styles_.AddText(css, media, documents_[current_]);
  }
  std::string EmbedCssUrls(std::string_view css) override {
    return styles_.EmbedUrls(css, documents_[current_]);
  }

 private:
  void SpoolSection(int number, const ParsedDocument& document);
  void WriteSectionStart(const SectionAttributes& attributes);
  void CopySections(TextFile& output);
  void WriteLink(const SectionEdit& edit);
  std::string LinkValue(int target, const std::string& fragment) const;

  BookSource& source_;
  const BookDocuments& documents_;
  const BookContext& book_;
  DataUriCache uris_;
  BookStyles styles_;
  Spool sections_;
  BookIds ids_;
  std::unordered_map<std::string, int> document_numbers_;
  std::vector<std::string> section_ids_;
  Spool links_;
  int current_ = 0;
};

void CompleteBookWriter::SpoolSection(int number,
                                      const ParsedDocument& document) {
  current_ = number;
  section_ids_.push_back(ids_.Reserve("doc-" + std::to_string(number + 1)));
  SectionPlan plan = PlanSection(*document.parsed, documents_[number], *this);
  WriteSectionStart(plan.attributes);
  WriteEditedText(
      source_, document.html, plan.body_begin, plan.body_end, plan.edits,
      [this](std::string_view bytes) { sections_.Write(bytes); },
      [this](const SectionEdit& edit) { WriteLink(edit); }, &uris_);
  sections_.Write("</section>\n");
}

void CompleteBookWriter::WriteSectionStart(const SectionAttributes& attributes) {
  std::string start = "<section id=" + QuotedAttribute(section_ids_[current_]);
  if (!attributes.dir.empty()) start += " dir=" + QuotedAttribute(attributes.dir);
  if (!attributes.lang.empty()) {
    start += " lang=" + QuotedAttribute(attributes.lang);
  }
  if (!attributes.class_names.empty()) {
    start += " class=" + QuotedAttribute(attributes.class_names);
  }
  if (!attributes.style.empty()) {
    start += " style=" + QuotedAttribute(attributes.style);
  }
  sections_.Write(start + ">");
}

// A link to this document or an earlier one is written now: every id of
// those is known.  One to a later document waits for CopySections.
void CompleteBookWriter::WriteLink(const SectionEdit& edit) {
  sections_.Write(edit.text + "=");
  int target = document_numbers_.at(edit.name);
  if (target <= current_) {
    sections_.Write(LinkValue(target, edit.fragment));
    return;
  }
  WritePendingLink(PendingLink{sections_.size(),
                               static_cast<std::uint32_t>(target), edit.fragment},
                   &links_);
}

std::string CompleteBookWriter::LinkValue(int target,
                                          const std::string& fragment) const {
  std::optional<std::string> id;
  if (!fragment.empty()) {
    id = ids_.Find(target, fragment, section_ids_[target] + "-");
  }
  return QuotedAttribute("#" + (id ? *id : section_ids_[target]));
}

// The sections go to the output with each link's value put in its place.
void CompleteBookWriter::CopySections(TextFile& output) {
  sections_.Rewind();
  links_.Rewind();
  PendingLink link;
  bool pending = ReadPendingLink(&links_, &link);
  char buffer[1 << 16];
  std::uint64_t position = 0;
  while (std::size_t count = sections_.Read(buffer, sizeof buffer)) {
    std::string_view piece(buffer, count);
    while (pending && link.offset <= position + piece.size()) {
      std::size_t before = static_cast<std::size_t>(link.offset - position);
      output.WriteText(piece.substr(0, before));
      output.WriteText(LinkValue(static_cast<int>(link.target), link.fragment));
      piece.remove_prefix(before);
      position += before;
      pending = ReadPendingLink(&links_, &link);
    }
    output.WriteText(piece);
    position += piece.size();
  }
}

// The picture's bytes go in as a data: URI; one that cannot be read keeps
// its attribute as it was.  A small picture's URI is kept in uris (when
// given) for its next use; a large one is encoded piece by piece.
void WriteEmbed(BookSource& source, std::string_view html,
                const SectionEdit& edit, const TextSink& write,
                DataUriCache* uris) {
  const std::string* kept = uris ? uris->Find(edit.name) : nullptr;
  if (kept != nullptr) {
    write(edit.text + "=\"");
    write(*kept);
    write("\"");
    return;
  }
  std::string bytes;
  if (source.ReadWhole(edit.name, &bytes) != 0) {
    write(html.substr(edit.begin, edit.end - edit.begin));
    return;
  }
  std::string mime_type = MimeTypeOf(edit.name, bytes);
  if (uris != nullptr && bytes.size() <= DataUriCache::kLargestUri / 2) {
    std::string uri = DataUri(mime_type, bytes);
    write(edit.text + "=\"");
    write(uri);
    write("\"");
    uris->Keep(edit.name, std::move(uri));
    return;
  }
  write(edit.text + "=\"data:" + mime_type + ";base64,");
  constexpr std::size_t kPiece = 3 << 14;  // whole base64 groups
  std::string encoded;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    encoded.clear();
    AppendBase64(std::string_view(bytes).substr(at, kPiece), &encoded);
    write(encoded);
  }
  write("\"");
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
        write(edit.text);
        break;
      case SectionEdit::Kind::kEmbed:
        WriteEmbed(source, html, edit, write, uris);
        break;
      case SectionEdit::Kind::kLink:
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
    return RejectWrongFormat(input, output, reporter);
  }
  BookEncryption encryption = ReadBookEncryption(source);
  if (encryption.is_protected) {
    return RejectWrongFormat(input, output, reporter, kProtectedBookReason);
  }
  input.CloseText();
  // Each file once, at its first place in the spine: a link to a later
  // entry's fragment lands on that fragment in the file's one section.
  BookDocuments names;
  ForEachSpineDocumentOnce(
      package_folder, contents, [&](SpineDocument& document) {
        // A name that no file can have stops the book here.
        if (!document.name || document.name->size() >= kLongestBookName) {
          RaiseFatalStop("Fatal error! Unable to open file: " +
                         source.DisplayName(package_folder + document.written));
        }
        names.Append(names.AddName(std::move(*document.name)));
      });
  // Obfuscated fonts are read as they were meant.
  DeobfuscatingSource files(source, encryption, contents);
  WriteCompleteBook(files, names, book, output);
  return ReportSuccess(output, book, reporter);
}

ConversionOutcome ConvertCompleteFolderPackage(TextFile& input,
                                               TextFile& output,
                                               const BookContext& book,
                                               Reporter& reporter) {
  std::string package_text = ReadPackageText(input, kPackageSizeLimit + 1);
  if (package_text.size() > kPackageSizeLimit) {
    return RejectWrongFormat(input, output, reporter);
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
                       const BookContext& book, TextFile& output) {
  CompleteBookWriter(source, documents, book).Write(output);
}

}  // namespace leafwright
