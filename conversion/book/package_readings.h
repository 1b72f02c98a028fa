// The two readings of a package behind ReadPackage (package_reader.h), and
// the manifest index that both fill.  Only the package reader uses this
// header.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_PACKAGE_READINGS_H_
#define LEAFWRIGHT_CONVERSION_BOOK_PACKAGE_READINGS_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "conversion/book/package_reader.h"

namespace leafwright {

// Item identifiers and the document each names.  Every document name is held
// once, however many identifiers name it; the first record of an identifier
// is the one that counts.
class ManifestIndex {
 public:
  static constexpr std::size_t kNoDocument = static_cast<std::size_t>(-1);

  bool Holds(const std::string& identifier) const;
  // Keeps a document name and returns its number for AddIdentifier.
  std::size_t AddDocument(std::string name);
  // Records that identifier names the document numbered document (or none,
  // kNoDocument), unless the identifier is recorded already.
  void AddIdentifier(std::string identifier, std::size_t document);
  // The document of identifier; null when it is not recorded or names none.
  DocumentName DocumentOf(const std::string& identifier) const;

 private:
  std::shared_ptr<std::vector<std::string>> documents_ =
      std::make_shared<std::vector<std::string>>();
  std::unordered_map<std::string, std::size_t> identifiers_;
};

// Gathers the spine's documents, each name (each manifest entry) once, at
// its first place: an entry met again costs a look-up and nothing more.
class SpineOnce {
 public:
  // True when the document was added: it names a file not taken before.
  bool Add(DocumentName document, PackageContents* contents) {
    if (!document || !taken_.insert(document.operator->()).second) return false;
    contents->documents.push_back(std::move(document));
    return true;
  }

 private:
  std::unordered_set<const std::string*> taken_;
};

// The XML reading.  False, with *contents untouched, when expat does not
// accept the bytes as well-formed XML.
bool ReadPackageAsXml(std::string_view package_bytes,
                      PackageContents* contents);

// The line-by-line reading.
PackageContents ReadPackageByLines(std::string_view package_bytes);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_PACKAGE_READINGS_H_
