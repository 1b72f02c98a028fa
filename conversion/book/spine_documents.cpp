#include "conversion/book/spine_documents.h"

#include <unordered_set>

#include "conversion/book/book_source.h"

namespace leafwright {

std::vector<SpineDocument> SpineDocumentsOnce(const std::string& package_folder,
                                              const PackageContents& contents) {
  std::vector<SpineDocument> documents;
  // The reader gives each manifest entry once already (package_reader.h).
  std::unordered_set<std::string> names_taken;
  for (const DocumentName& document : contents.documents) {
    std::optional<std::string> name = JoinBookName(package_folder, *document);
    if (name && !names_taken.insert(*name).second) continue;
    documents.push_back(SpineDocument{*document, std::move(name)});
  }
  return documents;
}

}  // namespace leafwright
