// Reading a package as XML with expat (see package_reader.h).

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "conversion/book/expat_helpers.h"
#include "conversion/book/package_readings.h"
#include "conversion/book/url_escapes.h"

namespace leafwright {
namespace {

// expat is given the package in pieces of at most this many bytes, since it
// counts a piece's length in an int.
constexpr std::size_t kParsePieceLimit = 1 << 20;

// A package is a few elements deep.  One nested deeper than
// kXmlNestingLimit is not read as XML (expat would keep every open element,
// so a package of nothing but start tags would cost memory many times its
// size): it is read line by line.
constexpr int kNestingLimit = kXmlNestingLimit;

bool SameLettersIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// The document that an item's href names: the URL without its fragment and
// query, percent-decoded.
std::string NameOfHref(std::string_view href) {
  return DecodePercentEscapes(href.substr(0, href.find_first_of("#?")));
}

std::string TrimmedWhiteSpace(const std::string& text) {
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// What the parser's callbacks gather while expat walks the package.
class PackageXmlReader {
 public:
  explicit PackageXmlReader(XML_Parser parser) : parser_(parser) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &PackageXmlReader::OnStart,
                          &PackageXmlReader::OnEnd);
    XML_SetCharacterDataHandler(parser, &PackageXmlReader::OnText);
  }

  // The documents of the spine entries, the creator and the title.
  PackageContents Contents() const {
    PackageContents contents;
    SpineOnce spine;
    for (const std::string* idref : spine_idrefs_) {
      DocumentName name = index_.DocumentOf(*idref);
      bool xhtml = name && name.number() < xhtml_.size() && xhtml_[name.number()];
      if (spine.Add(std::move(name), &contents)) contents.xhtml.push_back(xhtml);
    }
    contents.creator = creator_.text;
    contents.title = title_.text;
    contents.navigation = navigation_;
    if (DocumentName toc = index_.DocumentOf(spine_toc_)) {
      contents.ncx = *toc;
    } else {
      contents.ncx = first_ncx_;
    }
    contents.cover = cover_;
    for (const MetadataText& identifier : identifiers_) {
      contents.identifiers.push_back(identifier.text);
      if (!unique_identifier_id_.empty() && identifier.id == unique_identifier_id_ &&
          contents.unique_identifier.empty()) {
        contents.unique_identifier = identifier.text;
      }
    }
    return contents;
  }

 private:
  // A metadata text that is taken from the first element of its name.
  struct MetadataText {
    explicit MetadataText(std::string_view element_name)
        : element(element_name) {}
    std::string_view element;
    bool taken = false;
    std::string text;
    std::string id;  // the element's id attribute
  };

  // A book names a few identifiers; no more than this many are kept.
  static constexpr std::size_t kMaxIdentifiers = 16;

  static void XMLCALL OnStart(void* reader, const XML_Char* name,
                              const XML_Char** attributes) {
    static_cast<PackageXmlReader*>(reader)->Start(LocalName(name), attributes);
  }
  static void XMLCALL OnEnd(void* reader, const XML_Char* name) {
    static_cast<PackageXmlReader*>(reader)->End(LocalName(name));
  }
  static void XMLCALL OnText(void* reader, const XML_Char* text, int length) {
    auto* self = static_cast<PackageXmlReader*>(reader);
    if (self->capture_ != nullptr) {
      self->capture_->text.append(text, static_cast<std::size_t>(length));
    }
  }

  void Start(std::string_view name, const XML_Char** attributes) {
    if (++depth_ > kNestingLimit) {
      XML_StopParser(parser_, XML_FALSE);
      return;
    }
    if (name == "package" && depth_ == 1) {
      if (const XML_Char* id = Attribute(attributes, "unique-identifier")) {
        unique_identifier_id_ = id;
      }
    } else if (name == "manifest") {
      ++open_manifests_;
    } else if (name == "spine") {
      ++open_spines_;
      if (const XML_Char* toc = Attribute(attributes, "toc")) spine_toc_ = toc;
    } else if (name == "reference" && cover_.empty()) {
      const XML_Char* type = Attribute(attributes, "type");
      const XML_Char* href = Attribute(attributes, "href");
      if (type != nullptr && href != nullptr &&
          SameLettersIgnoringCase(type, "cover")) {
        cover_ = NameOfHref(href);
      }
    } else if (name == "metadata") {
      ++open_metadata_;
    } else if (name == "item" && open_manifests_ > 0) {
      AddItem(attributes);
    } else if (name == "itemref" && open_spines_ > 0) {
      // An idref met again adds nothing: only its first place counts.
      if (const XML_Char* idref = Attribute(attributes, "idref")) {
        auto [seen, first] = idrefs_seen_.emplace(idref);
        if (first) spine_idrefs_.push_back(&*seen);
      }
    } else if (open_metadata_ > 0 && capture_ == nullptr &&
               SameLettersIgnoringCase(name, "identifier")) {
      if (identifiers_.size() < kMaxIdentifiers) {
        identifiers_.emplace_back("identifier");
        const XML_Char* id = Attribute(attributes, "id");
        if (id != nullptr) identifiers_.back().id = id;
        capture_ = &identifiers_.back();
        capture_depth_ = depth_;
      }
    } else if (open_metadata_ > 0 && capture_ == nullptr) {
      for (MetadataText* wanted : {&creator_, &title_}) {
        if (!wanted->taken && SameLettersIgnoringCase(name, wanted->element)) {
          capture_ = wanted;
          capture_depth_ = depth_;
          break;
        }
      }
    }
  }

  void End(std::string_view name) {
    if (capture_ != nullptr && depth_ == capture_depth_) {
      capture_->text = TrimmedWhiteSpace(capture_->text);
      capture_->taken = true;
      capture_ = nullptr;
    }
    if (name == "manifest") {
      --open_manifests_;
    } else if (name == "spine") {
      --open_spines_;
    } else if (name == "metadata") {
      --open_metadata_;
    }
    --depth_;
  }

  // Indexes a manifest item; the first item of an id is the one that counts.
  void AddItem(const XML_Char** attributes) {
    const XML_Char* id = Attribute(attributes, "id");
    if (id == nullptr || index_.Holds(id)) return;
    std::size_t document = ManifestIndex::kNoDocument;
    if (const XML_Char* href = Attribute(attributes, "href")) {
      std::string name = NameOfHref(href);
      if (!name.empty()) {
        NoteKindOf(name, attributes);
        document = index_.AddDocument(std::move(name));
        if (IsXhtml(attributes)) {
          if (xhtml_.size() <= document) xhtml_.resize(document + 1);
          xhtml_[document] = true;
        }
      }
    }
    index_.AddIdentifier(id, document);
  }

  static bool IsXhtml(const XML_Char** attributes) {
    const XML_Char* type = Attribute(attributes, "media-type");
    return type != nullptr && std::string_view(type) == "application/xhtml+xml";
  }

  // The navigation document and an NCX among the items.
  void NoteKindOf(const std::string& name, const XML_Char** attributes) {
    std::string_view type;
    if (const XML_Char* media_type = Attribute(attributes, "media-type")) {
      type = media_type;
    }
    const XML_Char* properties = Attribute(attributes, "properties");
    if (navigation_.empty() && properties != nullptr && HoldsWord(properties, "nav")) {
      navigation_ = name;
    }
    if (first_ncx_.empty() && type == "application/x-dtbncx+xml") first_ncx_ = name;
  }

  static bool HoldsWord(std::string_view list, std::string_view word) {
    std::size_t at = 0;
    while ((at = list.find(word, at)) != std::string_view::npos) {
      std::size_t end = at + word.size();
      if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) {
        return true;
      }
      at = end;
    }
    return false;
  }

  XML_Parser parser_;
  ManifestIndex index_;
  std::unordered_set<std::string> idrefs_seen_;
  // The spine's idrefs in order, each once (held by idrefs_seen_).
  std::vector<const std::string*> spine_idrefs_;
  std::string spine_toc_;
  std::string navigation_;
  std::string first_ncx_;
  std::string cover_;
  std::vector<bool> xhtml_;  // by document number
  MetadataText creator_{"creator"};
  MetadataText title_{"title"};
  // Kept in a deque, so that capture_ stays valid as more are added.
  std::deque<MetadataText> identifiers_;
  std::string unique_identifier_id_;  // the package's unique-identifier
  MetadataText* capture_ = nullptr;  // the text being gathered, if any
  int capture_depth_ = 0;
  int depth_ = 0;
  int open_manifests_ = 0;
  int open_spines_ = 0;
  int open_metadata_ = 0;
};

}  // namespace

bool ReadPackageAsXml(std::string_view package_bytes,
                      PackageContents* contents) {
  // No namespace processing, and no handler for external entities: nothing
  // outside the package is ever fetched.  expat's protection against
  // entity-expansion bombs stays on.
  XmlParser parser(XML_ParserCreate(nullptr));
  if (parser == nullptr) return false;
  PackageXmlReader reader(parser.get());
  do {
    std::size_t piece = std::min(package_bytes.size(), kParsePieceLimit);
    bool last = piece == package_bytes.size();
    if (XML_Parse(parser.get(), package_bytes.data(), static_cast<int>(piece),
                  last) != XML_STATUS_OK) {
      return false;
    }
    package_bytes.remove_prefix(piece);
  } while (!package_bytes.empty());
  *contents = reader.Contents();
  return true;
}

}  // namespace leafwright
