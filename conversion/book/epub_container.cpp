#include "conversion/book/epub_container.h"

#include "conversion/book/package_reader.h"

#include <expat.h>

#include <cstring>
#include <limits>

namespace leafwright {
namespace {

// The part of an expat name after the namespace separator, if any.
const char* LocalName(const char* name) {
  const char* separator = std::strrchr(name, '\n');
  if (separator == nullptr) separator = std::strrchr(name, ':');
  return separator == nullptr ? name : separator + 1;
}

struct RootfileSearch {
  XML_Parser parser = nullptr;
  bool found = false;
  std::string full_path;
  int depth = 0;
};

// A container nested deeper than the package's limit names no rootfile:
// expat would hold every open element, so a container of nothing but start
// tags would cost memory many times its size.
void OnStartElement(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto* search = static_cast<RootfileSearch*>(data);
  if (++search->depth > kXmlNestingLimit) {
    search->found = false;
    XML_StopParser(search->parser, XML_FALSE);
    return;
  }
  if (std::strcmp(LocalName(name), "rootfile") != 0) return;
  search->found = true;
  for (int i = 0; attrs[i] != nullptr; i += 2) {
    if (std::strcmp(LocalName(attrs[i]), "full-path") == 0) {
      search->full_path = attrs[i + 1];
      break;
    }
  }
  XML_StopParser(search->parser, XML_FALSE);
}

void OnEndElement(void* data, const XML_Char*) {
  --static_cast<RootfileSearch*>(data)->depth;
}

}  // namespace

std::optional<std::string> FirstRootfilePath(std::string_view container_xml) {
  if (container_xml.size() >
      static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return std::nullopt;
  }
  RootfileSearch search;
  search.parser = XML_ParserCreateNS(nullptr, '\n');
  if (search.parser == nullptr) return std::nullopt;
  XML_SetUserData(search.parser, &search);
  XML_SetElementHandler(search.parser, OnStartElement, OnEndElement);
  XML_Parse(search.parser, container_xml.data(),
            static_cast<int>(container_xml.size()), XML_TRUE);
  XML_ParserFree(search.parser);
  if (!search.found || search.full_path.empty()) return std::nullopt;
  return search.full_path;
}

}  // namespace leafwright
