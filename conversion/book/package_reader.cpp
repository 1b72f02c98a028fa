// Choosing the reading of a package, and the manifest index both readings
// fill.

#include "conversion/book/package_reader.h"

#include <utility>

#include "conversion/book/package_readings.h"

namespace leafwright {

bool ManifestIndex::Holds(const std::string& identifier) const {
  return identifiers_.count(identifier) > 0;
}

std::size_t ManifestIndex::AddDocument(std::string name) {
  // Growing the list can move the names, and SpineOnce tells them apart by address, so every
  // document must be added before the spine is gathered.
  documents_->push_back(std::move(name));
  return documents_->size() - 1;
}

void ManifestIndex::AddIdentifier(std::string identifier,
                                  std::size_t document) {
  // try_emplace leaves an earlier record of the identifier untouched.
  identifiers_.try_emplace(std::move(identifier), document);
}

DocumentName ManifestIndex::DocumentOf(const std::string& identifier) const {
  auto found = identifiers_.find(identifier);
  if (found == identifiers_.end() || found->second == kNoDocument) {
    return DocumentName();
  }
  // The name shares ownership of the list, so it stays readable after the index is gone.
  return DocumentName(documents_, found->second);
}

std::vector<std::string> PackageContents::DocumentNames() const {
  std::vector<std::string> names;
  names.reserve(documents.size());
  for (const DocumentName& document : documents) names.push_back(*document);
  return names;
}

PackageContents ReadPackage(std::string_view package_bytes) {
  PackageContents contents;
  // A failed XML reading leaves contents untouched, and the line reading starts over from the
  // first byte.
  if (ReadPackageAsXml(package_bytes, &contents)) return contents;
  return ReadPackageByLines(package_bytes);
}

}  // namespace leafwright
