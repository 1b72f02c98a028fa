// Texts in old 8-bit encodings, declared each way a document may declare
// them, with the UTF-8 text that they must read as: shared by the tests of
// the plain book, the page chain and the complete book.

#ifndef LEAFWRIGHT_TESTS_ENCODED_DOCUMENTS_H_
#define LEAFWRIGHT_TESTS_ENCODED_DOCUMENTS_H_

#include <string>
#include <vector>

namespace leafwright {
namespace testing {

struct OldEncoding {
  std::string name;   // for test names
  std::string label;  // as a document declares it
  std::string bytes;  // a text in it
  std::string text;   // that text in UTF-8
};

inline std::vector<OldEncoding> OldEncodings() {
  return {
      // "Привет, мир"
      {"Windows1251", "windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
       "\xD0\xBC\xD0\xB8\xD1\x80"},
      // "café “quoted” – done"
      {"Windows1252", "Windows-1252", "caf\xE9 \x93quoted\x94 \x96 done",
       "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x93 done"},
      // "Ça va, l’été": latin-1 labels are read as windows-1252, as browsers
      // read them, so 0x92 is a quote mark.
      {"Latin1", "ISO-8859-1", "\xC7" "a va, l\x92\xE9t\xE9",
       "\xC3\x87" "a va, l\xE2\x80\x99\xC3\xA9t\xC3\xA9"},
  };
}

// The three ways of declaring.
inline const char* const kDeclarationWays[] = {"XmlDeclaration", "MetaCharset",
                                               "HttpEquiv"};

// The line (without its end) that declares label the given way.
inline std::string DeclarationLine(const std::string& way,
                                   const std::string& label) {
  if (way == "XmlDeclaration") {
    return "<?xml version=\"1.0\" encoding=\"" + label + "\"?>";
  }
  if (way == "MetaCharset") return "<meta charset=\"" + label + "\">";
  return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
         label + "\">";
}

// A text undeclared and not UTF-8, read as windows-1252.
inline const OldEncoding kUndeclared = {"UndeclaredAndNotUtf8", "",
                                        "na\xEFve \x80 5",
                                        "na\xC3\xAFve \xE2\x82\xAC 5"};

struct EncodedDocument {
  std::string name;      // for the test's name
  std::string document;  // the document's bytes
  std::string text;      // its paragraph's text in UTF-8
};

// Every encoding declared every way, and an undeclared document that is not
// UTF-8.  Each document is HEAD "<body>\n<p>" TEXT "</p>\n</body></html>\n".
inline std::vector<EncodedDocument> EncodedDocuments() {
  std::vector<EncodedDocument> documents;
  for (const OldEncoding& encoding : OldEncodings()) {
    for (const char* way : kDeclarationWays) {
      std::string line = DeclarationLine(way, encoding.label);
      std::string head =
          std::string(way) == "XmlDeclaration"
              ? line + "\n<html><head><title>t</title></head>\n"
              : "<html><head>" + line + "<title>t</title></head>\n";
      documents.push_back({encoding.name + "In" + way,
                           head + "<body>\n<p>" + encoding.bytes +
                               "</p>\n</body></html>\n",
                           encoding.text});
    }
  }
  documents.push_back({kUndeclared.name,
                       "<html><head><title>t</title></head>\n<body>\n<p>" +
                           kUndeclared.bytes + "</p>\n</body></html>\n",
                       kUndeclared.text});
  return documents;
}

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_ENCODED_DOCUMENTS_H_
