// The style sheets of the complete book, gathered for its <head>.
//
// Each sheet (a file linked by a document, or the text of a <style>
// element) is gathered once, by its name (or, for a <style>, its text) and
// media.  The @import rules at its head are taken out and the sheets they
// name are gathered the same way, before it in the head: the import graph is
// walked without recursion, each sheet once, so cycles end and a sheet that
// many sheets or documents import is read, rewritten and written once.  An
// import's conditions (layer, supports(), media) become at-rules around the
// imported sheet; a sheet met again under other conditions keeps the place
// and conditions where it was first met.
//
// A sheet's url()s that name readable files of the book are spooled as
// marks holding the file's name; the marks become data: URIs only as the
// head is written, each file's URI made once per sheet (while it fits the
// sheet's budget), so a sheet that names one picture 100,000 times holds
// the picture once in memory.  The sheets wait in an unnamed temporary file.
//
// A url() names a picture, whatever the file is: a style sheet named there
// (background:url(more.css)) is embedded with its bytes as they are, its own
// url()s not followed.  Only @imports bring sheets into the head, each once,
// so the book's size stays within a fixed multiple of the book's own bytes
// plus each picture's bytes once per reference.
//
// Each sheet counts the sections that use it (a sheet that a used sheet
// imports is used too).  Whether every section does is known only when the
// whole book has been seen, so the choice is made as the head is written: a
// sheet that every section uses stays as it is, one that only some use is
// kept to them (css_scope.h) under a class of its own (ScopeClass) that
// those sections carry.  What is held in memory for that is a few numbers
// per sheet and the sheets of the section being planned.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_CSS_BOOK_STYLES_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_CSS_BOOK_STYLES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conversion/book/book_source.h"
#include "conversion/complete/data_uri.h"
#include "conversion/files/spool.h"

namespace leafwright {

class TextFile;

class BookStyles {
 public:
  // spool_folder: where the temporary file goes (the output's folder).
  // uris, when given, keeps the data: URIs of small pictures and fonts for
  // their next use (here or elsewhere in the book); it must outlive this.
  BookStyles(BookSource& source, const std::string& spool_folder,
             DataUriCache* uris = nullptr);

  // The sheets gathered from now on are used by this section (numbered
  // from 0, in the order of the book).
  void BeginSection(std::size_t section);
  // Gathers the sheet file `name` for media (empty for all).  False when it
  // cannot be read, so that the document keeps its link to it.
  bool AddSheet(const std::string& name, std::string_view media);
  // Gathers the text of a <style> element of the document `base`.
  void AddText(std::string_view css, std::string_view media,
               const std::string& base);
  // The sheets (by number) that the current section uses, each once.
  const std::vector<std::uint32_t>& SheetsOfSection() const {
    return section_sheets_;
  }
  // True when fewer than `sections` sections use the sheet.
  bool IsScoped(std::uint32_t sheet, std::size_t sections) const;
  // The class of the sections that a scoped sheet is kept to.
  static std::string ScopeClass(std::uint32_t sheet);
  // css, found in the file `base`, with the url()s that name readable files
  // of the book replaced by data: URIs.
  std::string EmbedUrls(std::string_view css, const std::string& base);
  // The same with each such url() a file mark (data_uri.h), for a text
  // that is written later through WriteMarkedText: a small edit to hold
  // instead of the URI.
  std::string MarkUrls(std::string_view css, const std::string& base);

  // Writes every gathered sheet as a <style> element, in the order they
  // were first gathered; a sheet that fewer than `sections` sections use is
  // kept to them.
  void WriteTo(TextFile& output, std::size_t sections);

 private:
  struct Sheet {
    std::uint64_t offset = 0;  // of its text in the spool
    std::uint64_t length = 0;
    std::string media;
    std::string wrapper;  // the at-rules of its import's conditions
    int blocks = 0;       // that the wrapper opens
    std::vector<std::uint32_t> imports;
    bool placed = false;  // in order_
    std::uint32_t sections = 0;  // how many sections use it
    std::size_t last_section = static_cast<std::size_t>(-1);
  };
  // A sheet read, waiting to be gathered.
  struct Reading {
    std::string css;  // without its imports, url()s marked
    struct Import {
      std::string name;
      std::string wrapper;  // of its own conditions
      int blocks = 0;
    };
    std::vector<Import> imports;
  };
  static constexpr std::uint32_t kUnreadable = static_cast<std::uint32_t>(-1);
  static constexpr std::uint32_t kBeingRead = static_cast<std::uint32_t>(-2);

  std::uint32_t GatherTree(std::string css, const std::string& base,
                           std::string_view media);
  Reading Read(std::string css, const std::string& base,
               std::size_t wrapper_length, int blocks);
  bool Readable(const std::string& name);
  std::string EmbedUrls(std::string_view css, const std::string& base,
                        int depth);
  std::optional<std::string> FileUri(const std::string& name);
  std::uint32_t Gather(const Reading& reading, std::string_view media,
                       const std::string& wrapper, int blocks, bool* is_new);
  void Use(std::uint32_t sheet);
  void WriteSheetText(TextFile& output, std::string_view css);

  BookSource& source_;
  DataUriCache* uris_;
  Spool spool_;
  // name, media -> the sheet, kUnreadable or kBeingRead
  std::unordered_map<std::string, std::uint32_t> sheets_read_;
  // the SHA-1 of a sheet's text and conditions -> the sheet
  std::unordered_map<std::string, std::uint32_t> texts_gathered_;
  std::vector<Sheet> sheets_;
  std::vector<std::uint32_t> order_;  // in the head: imports before importers
  std::size_t section_ = 0;
  std::vector<std::uint32_t> section_sheets_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_CSS_BOOK_STYLES_H_
