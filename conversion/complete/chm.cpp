/*
 * Joins a CHM by stacking sources on its archive: one for the code page, one for links and one
 * that removes repeated navigation. WriteCompleteBook reads the pages through the whole stack. The
 * order of the declarations matters, as each source is built on the one before it and is destroyed
 * first.
 */
#include "conversion/complete/chm.h"

#include "conversion/book/book_documents.h"
#include "conversion/book/chm_archive.h"
#include "conversion/book/chm_book.h"
#include "conversion/book/chm_links.h"
#include "conversion/book/code_page_source.h"
#include "conversion/complete/complete_book.h"
#include "conversion/complete/repeated_navigation.h"

namespace leafwright {
namespace {

TableOfContents TableOf(std::vector<ChmTocEntry> entries) {
  TableOfContents table;
  table.entries.reserve(entries.size());
  for (ChmTocEntry& entry : entries) {
    table.entries.push_back(
        TocEntry{entry.depth, std::move(entry.label), std::move(entry.href)});
  }
  return table;
}

}  // namespace

ConversionOutcome ConvertChm(TextFile& input, TextFile& output,
                             const BookContext& book, Reporter& reporter) {
  ChmArchive archive(book.input_file_name);
  int status = archive.Open();
  if (status == kNotAChm) {
    return RejectWrongFormat(input, output, reporter, archive.not_a_chm_reason());
  }
  if (status != 0) {
    RaiseFatalStop("Fatal error! Unable to open file: " + book.input_file_name,
                   FailureReason(status));
  }
  ChmBook chm;
  std::string reason = ReadChmBook(archive, book.input_file_name, &chm);
  if (!reason.empty()) return RejectWrongFormat(input, output, reporter, reason);
  // The archive was opened by name, so input is needed only for the rejections above.
  input.CloseText();
  // Only pages and contents are moved out of chm; its code page and missing pages are still read
  // below.
  BookDocuments pages(std::move(chm.pages));
  PackageFacts facts;
  facts.contents = TableOf(std::move(chm.contents));
  CodePageSource texts(archive, chm.code_page);
  ChmLinkSource linked(texts, archive, book.input_file_name);
  PagesWithoutNavigation files(linked, pages, reporter);
  WriteCompleteBook(files, pages, book, output, facts, &reporter);
  // The missing pages go first because a reporter may print them as part of the success, as
  // CommandLineReporter does.
  if (!chm.missing_pages.empty()) reporter.MissingPages(chm.missing_pages);
  return ReportSuccess(output, book, reporter, MissingPagesReason(chm.missing));
}

}  // namespace leafwright
