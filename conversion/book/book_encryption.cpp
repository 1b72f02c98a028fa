// Reading META-INF/encryption.xml with expat, and de-obfuscating the files
// it lists (see book_encryption.h).

#include "conversion/book/book_encryption.h"

#include <memory>
#include <optional>
#include <vector>

#include "conversion/book/expat_helpers.h"

namespace leafwright {
namespace {

// encryption.xml is a few elements deep; one nested deeper than this is no
// such file (and would only cost memory).
constexpr std::size_t kNestingLimit = 64;

// The root-relative name that a CipherReference URI gives.
std::optional<std::string> NameOfUri(std::string_view uri) {
  if (!uri.empty() && uri[0] == '/') uri.remove_prefix(1);
  std::optional<BookReference> reference = ResolveBookReference("", uri);
  if (!reference || reference->name.empty()) return std::nullopt;
  return reference->name;
}

// What the callbacks gather while expat walks the file.
class EncryptionReader {
 public:
  explicit EncryptionReader(XML_Parser parser) : parser_(parser) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &EncryptionReader::OnStart,
                          &EncryptionReader::OnEnd);
  }

  const BookEncryption& encryption() const { return encryption_; }

 private:
  static void XMLCALL OnStart(void* reader, const XML_Char* name,
                              const XML_Char** attributes) {
    static_cast<EncryptionReader*>(reader)->Start(LocalName(name), attributes);
  }
  static void XMLCALL OnEnd(void* reader, const XML_Char* name) {
    static_cast<EncryptionReader*>(reader)->End(LocalName(name));
  }

  void Start(std::string_view name, const XML_Char** attributes) {
    // Whether the element stands right inside one of these (looked at
    // before open_ grows and moves its names).
    auto inside = [this](std::size_t levels_up, std::string_view element) {
      return open_.size() >= levels_up &&
             open_[open_.size() - levels_up] == element;
    };
    bool in_data = inside(1, "EncryptedData");
    bool in_cipher_data = inside(1, "CipherData") && inside(2, "EncryptedData");
    if (open_.size() >= kNestingLimit) {
      XML_StopParser(parser_, XML_FALSE);  // no such file: it says nothing
      return;
    }
    open_.emplace_back(name);
    if (name == "EncryptedData") {
      algorithm_.clear();
      uri_.reset();
    } else if (name == "EncryptionMethod" && in_data) {
      if (const XML_Char* algorithm = Attribute(attributes, "Algorithm")) {
        algorithm_ = algorithm;
      }
    } else if (name == "CipherReference" && in_cipher_data) {
      if (const XML_Char* uri = Attribute(attributes, "URI")) uri_ = uri;
    }
  }

  void End(std::string_view name) {
    if (!open_.empty()) open_.pop_back();
    if (name != "EncryptedData" || !uri_) return;
    std::optional<Obfuscation> obfuscation;
    if (algorithm_ == kIdpfObfuscationAlgorithm) obfuscation = Obfuscation::kIdpf;
    if (algorithm_ == kAdobeObfuscationAlgorithm) obfuscation = Obfuscation::kAdobe;
    if (!obfuscation) {
      encryption_.is_protected = true;
    } else if (std::optional<std::string> file = NameOfUri(*uri_)) {
      encryption_.obfuscated.emplace(*file, *obfuscation);
    }
  }

  XML_Parser parser_;
  BookEncryption encryption_;
  std::vector<std::string> open_;  // the names of the open elements
  std::string algorithm_;
  std::optional<std::string> uri_;
};

}  // namespace

BookEncryption ParseBookEncryption(std::string_view xml) {
  // No external entity is ever fetched; expat's guard against entity
  // expansion stays on.  The file is a book file, at most kMaxBookFileSize.
  XmlParser parser(XML_ParserCreate(nullptr));
  if (parser == nullptr) return BookEncryption();
  EncryptionReader reader(parser.get());
  if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()),
                XML_TRUE) != XML_STATUS_OK) {
    return BookEncryption();
  }
  return reader.encryption();
}

BookEncryption ReadBookEncryption(BookSource& source) {
  std::string xml;
  if (source.ReadWhole(kEncryptionName, &xml) != 0) return BookEncryption();
  return ParseBookEncryption(xml);
}

DeobfuscatingSource::DeobfuscatingSource(BookSource& inner,
                                         const BookEncryption& encryption,
                                         const PackageContents& package)
    : inner_(inner),
      obfuscated_(encryption.obfuscated),
      idpf_key_(ObfuscationKey(Obfuscation::kIdpf, package)),
      adobe_key_(ObfuscationKey(Obfuscation::kAdobe, package)) {}

int DeobfuscatingSource::ReadWhole(const std::string& name, std::string* bytes) {
  int status = inner_.ReadWhole(name, bytes);
  if (status != 0) return status;
  auto found = obfuscated_.find(name);
  if (found != obfuscated_.end()) {
    ToggleObfuscation(found->second,
                      found->second == Obfuscation::kIdpf ? idpf_key_ : adobe_key_,
                      bytes);
  }
  return 0;
}

std::string DeobfuscatingSource::DisplayName(const std::string& name) const {
  return inner_.DisplayName(name);
}

}  // namespace leafwright
