// What META-INF/encryption.xml says of a book's files (an EPUB archive, or
// an unpacked EPUB in a folder), read with expat.
//
// Each EncryptedData element names a file (its CipherReference URI, relative
// to the book's root, percent-escapes decoded) and an algorithm (the
// Algorithm of its own EncryptionMethod).  A file under the IDPF or the
// Adobe font obfuscation (font_obfuscation.h) is obfuscated: reading it
// through a DeobfuscatingSource gives it back as it was meant.  A file under
// any other algorithm is encrypted: the book is protected and cannot be
// joined.  A book without the file, or whose file is not well-formed XML,
// says nothing.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_BOOK_ENCRYPTION_H_
#define LEAFWRIGHT_CONVERSION_BOOK_BOOK_ENCRYPTION_H_

#include <string>
#include <string_view>
#include <unordered_map>

#include "conversion/book/book_source.h"
#include "conversion/book/font_obfuscation.h"
#include "conversion/book/package_reader.h"

namespace leafwright {

inline const std::string kEncryptionName = "META-INF/encryption.xml";

// Why a protected book is of the wrong format (the message's second line).
inline const std::string kProtectedBookReason =
    "the book is protected (encrypted); it cannot be joined";

struct BookEncryption {
  // Obfuscated files by their root-relative names.
  std::unordered_map<std::string, Obfuscation> obfuscated;
  // Some file is encrypted by another algorithm.
  bool is_protected = false;
};

// What encryption.xml (its bytes) says.
BookEncryption ParseBookEncryption(std::string_view xml);

// What the book of source says in its META-INF/encryption.xml.
BookEncryption ReadBookEncryption(BookSource& source);

// The files of another source, its obfuscated files de-obfuscated with the
// keys of the package's identifiers.
class DeobfuscatingSource : public BookSource {
 public:
  // inner must outlive this.
  DeobfuscatingSource(BookSource& inner, const BookEncryption& encryption,
                      const PackageContents& package);

  int ReadWhole(const std::string& name, std::string* bytes) override;
  std::string DisplayName(const std::string& name) const override;

 private:
  BookSource& inner_;
  std::unordered_map<std::string, Obfuscation> obfuscated_;
  std::string idpf_key_;
  std::string adobe_key_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_BOOK_ENCRYPTION_H_
