#include "conversion/book/spine_documents.h"

#include <cstddef>
#include <optional>
#include <unordered_map>

#include "conversion/book/book_source.h"
#include "conversion/files/path_rules.h"

namespace leafwright {

void ForEachSpineDocumentOnce(
    const std::string& package_folder, const PackageContents& contents,
    const std::function<void(SpineDocument&)>& visit) {
  // The files taken so far, by the hash of their joined names (as the
  // system compares file names: on Windows without regard to case): the
  // place of a file's entry, whose name is joined again only when another
  // name has the same hash.  The reader gives each manifest entry once
  // already.
  std::unordered_multimap<std::size_t, std::size_t> taken;
  auto joined = [&](std::size_t entry) {
    return JoinBookName(package_folder, *contents.documents[entry]);
  };
  auto key = [](const std::optional<std::string>& name) {
    return name ? std::optional<std::string>(FileNameKey(*name)) : name;
  };
  for (std::size_t entry = 0; entry < contents.documents.size(); ++entry) {
    SpineDocument document{*contents.documents[entry], joined(entry), entry};
    if (document.name) {
      const std::optional<std::string> name_key = key(document.name);
      std::size_t hash = std::hash<std::string>()(*name_key);
      auto [first, last] = taken.equal_range(hash);
      bool seen = false;
      for (auto it = first; it != last && !seen; ++it) {
        seen = key(joined(it->second)) == name_key;
      }
      if (seen) continue;
      taken.emplace(hash, entry);
    }
    visit(document);
  }
}

}  // namespace leafwright
