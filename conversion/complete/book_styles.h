// The style sheets of the complete book, gathered for its <head>.
//
// Each sheet (a file linked by a document, or the text of a <style>
// element) has its url()s replaced by data: URIs of the files they name,
// resolved against the sheet's own name; an @import'ed sheet is embedded the
// same way, its own url()s first (up to a few levels).  A sheet whose text
// (after embedding) was already gathered for the same media is not gathered
// again.  The sheets wait in an unnamed temporary file until the head is
// written.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_BOOK_STYLES_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_BOOK_STYLES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

  // Gathers the sheet file `name` for media (empty for all).  False when it
  // cannot be read, so that the document keeps its link to it.
  bool AddSheet(const std::string& name, std::string_view media);
  // Gathers the text of a <style> element of the document `base`.
  void AddText(std::string_view css, std::string_view media,
               const std::string& base);
  // css, found in the file `base`, with the url()s that name readable files
  // of the book replaced by data: URIs.
  std::string EmbedUrls(std::string_view css, const std::string& base);

  // Writes every gathered sheet as a <style> element, in the order they
  // were first gathered.
  void WriteTo(TextFile& output);

 private:
  std::string EmbedUrls(std::string_view css, const std::string& base,
                        int depth);
  std::optional<std::string> FileUri(const std::string& name, bool is_import,
                                     int depth);
  void Gather(const std::string& css, std::string_view media);

  BookSource& source_;
  DataUriCache* uris_;
  Spool spool_;
  std::unordered_map<std::string, bool> sheets_read_;  // name, media -> read
  std::unordered_set<std::uint64_t> texts_gathered_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_BOOK_STYLES_H_
