// Links that a CHM's pages write to pages of the same CHM through the help
// viewer's schemes ("ms-its:book.chm::/html/a.htm#part", "mk:@MSITStore:",
// "its:"), turned into the references relative to the page that a browser
// follows, so that in the joined book they lead to the page's section.
//
// An attribute value that begins with such a scheme is rewritten when it
// names this CHM's file (by its last component, in any letter case) and a
// page that the CHM holds; a link to another CHM, or to a page the CHM
// lacks, stays as it was.  The rest of the text is kept byte for byte.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_CHM_LINKS_H_
#define LEAFWRIGHT_CONVERSION_BOOK_CHM_LINKS_H_

#include <string>

#include "conversion/book/book_source.h"
#include "conversion/book/chm_archive.h"

namespace leafwright {

// The text of the page page_name (root-relative, as stored) with its links
// into the CHM made relative.
std::string WithChmLinksInside(std::string text, const std::string& page_name,
                               const ChmArchive& chm,
                               const std::string& chm_file_name);

// The reference from the file `from` to the file `to` (both root-relative,
// as stored, compared without letter case), escaped as a URL names it.
std::string RelativeChmReference(const std::string& from, const std::string& to);

// The pages of a CHM, read through files (the CHM's texts in UTF-8), with
// their links into the CHM made relative; every other file as files gives it.
class ChmLinkSource : public BookSource {
 public:
  // files and chm stay the caller's.
  ChmLinkSource(BookSource& files, const ChmArchive& chm, std::string chm_file_name);

  int ReadWhole(const std::string& name, std::string* bytes) override;
  std::string DisplayName(const std::string& name) const override;
  std::string ComparableName(const std::string& name) const override;

 private:
  BookSource& files_;
  const ChmArchive& chm_;
  std::string chm_file_name_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_CHM_LINKS_H_
