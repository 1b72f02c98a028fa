#include "conversion/complete/html/xhtml_reading.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace leafwright {
namespace {

// expat counts a piece's length in an int.
constexpr std::size_t kParsePieceLimit = 1 << 20;

bool IsTagNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.';
}

bool IsVoidElementName(std::string_view name) {
  return IsVoidElement(gumbo_tagn_enum(name.data(), static_cast<unsigned>(name.size())));
}

// True when some "/>" ends a tag whose name is not a void element's.  The
// last '<' before a "/>" starts its tag in well-formed XML (no '<' stands in
// an attribute value), so no such element is missed.
bool MayHoldSelfClosedElement(std::string_view text) {
  const char* data = text.data();
  std::size_t last_open = std::string_view::npos;
  std::size_t searched = 0;  // '<' is sought once in each byte
  std::size_t at = 0;
  while (at + 1 < text.size()) {
    const void* slash = std::memchr(data + at, '/', text.size() - at - 1);
    if (slash == nullptr) break;
    std::size_t close = static_cast<const char*>(slash) - data;
    at = close + 1;
    if (data[close + 1] != '>') continue;
    std::size_t open = text.substr(searched, close - searched).rfind('<');
    if (open != std::string_view::npos) last_open = searched + open;
    searched = close;
    if (last_open == std::string_view::npos) continue;
    std::size_t end = last_open + 1;
    while (end < close && IsTagNameChar(data[end])) ++end;
    std::string_view name = text.substr(last_open + 1, end - last_open - 1);
    std::size_t colon = name.rfind(':');
    if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
    if (!name.empty() && !IsVoidElementName(name)) return true;
  }
  return false;
}

// Where expat found the empty-element tags of non-void elements.
class EmptyElementFinder {
 public:
  explicit EmptyElementFinder(XML_Parser parser) : parser_(parser) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &EmptyElementFinder::OnStart,
                          &EmptyElementFinder::OnEnd);
  }

  struct Close {
    std::size_t at;  // just past the start tag's "/>"
    std::string name;
  };
  const std::vector<Close>& closes() const { return closes_; }

 private:
  // An open element: where its start tag ends, whether it is SVG or MathML
  // (which HTML closes at "/>" too), and whether its children are.
  struct Open {
    std::size_t start_end;
    bool foreign;
    bool foreign_children;
  };

  static std::string_view LocalName(const XML_Char* name) {
    std::string_view local(name);
    std::size_t colon = local.rfind(':');
    if (colon != std::string_view::npos) local.remove_prefix(colon + 1);
    return local;
  }

  static void XMLCALL OnStart(void* finder, const XML_Char* name, const XML_Char**) {
    auto* self = static_cast<EmptyElementFinder*>(finder);
    std::string_view local = LocalName(name);
    bool foreign = (!self->open_.empty() && self->open_.back().foreign_children) ||
                   local == "svg" || local == "math";
    // Inside these, SVG and MathML hold HTML again.
    bool html_inside = local == "foreignObject" || local == "desc" ||
                       local == "title" || local == "annotation-xml";
    self->open_.push_back(
        {static_cast<std::size_t>(XML_GetCurrentByteIndex(self->parser_) +
                                  XML_GetCurrentByteCount(self->parser_)),
         foreign, foreign && !html_inside});
  }
  // An empty-element tag's end comes with no bytes of its own.
  static void XMLCALL OnEnd(void* finder, const XML_Char* name) {
    auto* self = static_cast<EmptyElementFinder*>(finder);
    Open open = self->open_.back();
    self->open_.pop_back();
    if (XML_GetCurrentByteCount(self->parser_) != 0 || open.foreign) return;
    if (IsVoidElementName(LocalName(name))) return;
    self->closes_.push_back({open.start_end, std::string(name)});
  }

  XML_Parser parser_;
  std::vector<Open> open_;
  std::vector<Close> closes_;
};

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

bool IsVoidElement(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BR:
    case GUMBO_TAG_COL: case GUMBO_TAG_EMBED: case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT: case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK: case GUMBO_TAG_META: case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK: case GUMBO_TAG_WBR:
    case GUMBO_TAG_BASEFONT: case GUMBO_TAG_BGSOUND: case GUMBO_TAG_FRAME:
    case GUMBO_TAG_IMAGE: case GUMBO_TAG_MENUITEM:
      return true;
    default:
      return false;
  }
}

bool IsXhtmlName(std::string_view name) {
  for (std::string_view ending : {".xhtml", ".xht"}) {
    if (name.size() < ending.size()) continue;
    std::string_view tail = name.substr(name.size() - ending.size());
    if (std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
        })) {
      return true;
    }
  }
  return false;
}

bool IsXhtmlText(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t at = text.find_first_not_of(" \t\r\n");
  if (at == std::string_view::npos) return false;
  if (text.compare(at, 5, "<?xml") == 0) return true;
  // The <html> start tag stands near the start; a page that opens it later
  // than this has no namespace to declare.
  constexpr std::size_t kHtmlTagLookout = 8192;
  std::string start(text.substr(0, kHtmlTagLookout));
  for (char& c : start) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::size_t open = start.find("<html");
  if (open == std::string::npos) return false;
  std::size_t close = start.find('>', open);
  return start.substr(open, close - open).find("http://www.w3.org/1999/xhtml") !=
         std::string::npos;
}

std::optional<std::string> CloseSelfClosedElements(std::string_view document) {
  if (!MayHoldSelfClosedElement(document)) return std::nullopt;
  // The text is UTF-8 whatever it declares; no DTD or entity outside it is
  // ever fetched.
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
  if (parser == nullptr) return std::nullopt;
  EmptyElementFinder finder(parser.get());
  std::string_view rest = document;
  do {
    std::size_t piece = std::min(rest.size(), kParsePieceLimit);
    bool last = piece == rest.size();
    if (XML_Parse(parser.get(), rest.data(), static_cast<int>(piece), last) !=
        XML_STATUS_OK) {
      return std::nullopt;
    }
    rest.remove_prefix(piece);
  } while (!rest.empty());
  if (finder.closes().empty()) return std::nullopt;
  std::string closed;
  closed.reserve(document.size() + finder.closes().size() * 8);
  std::size_t at = 0;
  for (const EmptyElementFinder::Close& close : finder.closes()) {
    closed.append(document.substr(at, close.at - at));
    closed += "</" + close.name + ">";
    at = close.at;
  }
  closed.append(document.substr(at));
  return closed;
}

}  // namespace leafwright
