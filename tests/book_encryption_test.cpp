#include "conversion/book/book_encryption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/book/sha1.h"
#include "conversion/driver.h"
#include "tests/complete_book_fixture.h"
#include "tests/test_support.h"
#include "tests/zip_fixture.h"

namespace leafwright {
namespace {

using testing::ContainerXml;
using testing::ConvertToolPath;
using testing::DataUrisIn;
using testing::DecodeDataUri;
using testing::ListFolder;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteZip;
using testing::ZipMembers;

const char kIdpf[] = "http://www.idpf.org/2008/embedding";
const char kAdobe[] = "http://ns.adobe.com/pdf/enc#RC";
const char kAes[] = "http://www.w3.org/2001/04/xmlenc#aes128-cbc";

// An encryption.xml that lists each file under its algorithm.
std::string EncryptionXml(
    const std::vector<std::pair<std::string, std::string>>& files) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<encryption "
      "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
      "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">\n";
  // The URI and the algorithm go into the attributes as they are, so callers pass text that needs
  // no XML escaping and write a space in a file name as %20.
  for (const auto& [uri, algorithm] : files) {
    xml += "<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"" + algorithm +
           "\"/><enc:CipherData><enc:CipherReference URI=\"" + uri +
           "\"/></enc:CipherData></enc:EncryptedData>\n";
  }
  return xml + "</encryption>\n";
}

TEST(BookEncryptionTest, ReadsWhichFilesAreObfuscatedAndWhichEncrypted) {
  // The keys of the result are resolved names, not the URIs as written: %20 becomes a space, and
  // fonts/../fonts/c.ttf folds to fonts/c.ttf.
  BookEncryption fonts = ParseBookEncryption(
      EncryptionXml({{"OEBPS/fonts/a%20b.otf", kIdpf},
                     {"OEBPS/fonts/../fonts/c.ttf", kAdobe}}));
  EXPECT_FALSE(fonts.is_protected);
  ASSERT_EQ(2u, fonts.obfuscated.size());
  EXPECT_EQ(Obfuscation::kIdpf, fonts.obfuscated.at("OEBPS/fonts/a b.otf"));
  EXPECT_EQ(Obfuscation::kAdobe, fonts.obfuscated.at("OEBPS/fonts/c.ttf"));

  EXPECT_TRUE(ParseBookEncryption(EncryptionXml({{"OEBPS/fonts/a.otf", kIdpf},
                                                 {"OEBPS/text/a.xhtml", kAes}}))
                  .is_protected);
  // A key's own method (inside EncryptedKey) names no file's algorithm.
  BookEncryption with_key = ParseBookEncryption(
      "<encryption><EncryptedKey><EncryptionMethod Algorithm=\"rsa\"/>"
      "</EncryptedKey><EncryptedData><EncryptionMethod Algorithm=\"" +
      std::string(kIdpf) +
      "\"/><KeyInfo><EncryptionMethod Algorithm=\"rsa\"/></KeyInfo>"
      "<CipherData><CipherReference URI=\"f.otf\"/></CipherData>"
      "</EncryptedData></encryption>");
  // The listing puts an rsa method both before the file's own method and between it and the file's
  // name, so a reader that took the first or the last method seen would fail here.
  EXPECT_FALSE(with_key.is_protected);
  EXPECT_EQ(1u, with_key.obfuscated.count("f.otf"));
  // A file that is not XML, or nests deeper than such a file does, says
  // nothing.
  std::string deep;
  for (int i = 0; i < 1000; ++i) deep += "<x>";
  std::string listing = EncryptionXml({{"a.xhtml", kAes}});
  // An XML declaration may stand only at the very start of a document. Left in the middle, it
  // would make the text malformed, and the depth would no longer be what is tested.
  deep += listing.substr(listing.find('\n') + 1);  // without its declaration
  for (int i = 0; i < 1000; ++i) deep += "</x>";
  // The first text leaves its elements open. The second is well formed and holds an AES entry
  // below 1000 levels, so a false is_protected shows that the entry was not reached.
  for (const std::string& text : {std::string("<encryption><EncryptedData>"), deep}) {
    BookEncryption nothing = ParseBookEncryption(text);
    EXPECT_FALSE(nothing.is_protected);
    EXPECT_TRUE(nothing.obfuscated.empty());
  }
}

// A known font: a few KB of bytes that are not all alike.
std::string KnownFont() {
  std::string font = "OTTO";
  // The generator starts from a fixed value and unsigned arithmetic wraps, so each call yields the
  // same 3000 bytes and tests can call KnownFont again to compare. That length exceeds both masked
  // lengths, 1040 and 1024, so the untouched tail is checked as well.
  unsigned value = 12345;
  while (font.size() < 3000) {
    value = value * 1103515245u + 12345u;
    font += static_cast<char>(value >> 16);
  }
  return font;
}

// The font XORed over its first `length` bytes with key, the way the
// algorithms of the two publishers define it.
std::string Obfuscated(std::string font, const std::string& key,
                       std::size_t length) {
  // The key repeats: with a 20-byte key, byte 20 is masked with key[0] again. XOR undoes itself,
  // so the same step both masks and restores. The key must not be empty, since its size is the
  // divisor; a font shorter than length is masked to its end.
  for (std::size_t i = 0; i < length && i < font.size(); ++i) {
    font[i] = static_cast<char>(font[i] ^ key[i % key.size()]);
  }
  return font;
}

const char kUuid[] = "urn:uuid:0b5f3a2c-7d11-4e6f-9a3b-c2d4e5f60718";

// An EPUB whose chapter uses a font stored at OEBPS/fonts/f.otf, listed in
// encryption.xml under algorithm.
ZipMembers EpubWithFont(const std::string& stored_font,
                        const std::string& algorithm) {
  // The order of the members matters: the refusal tests replace encryption.xml as members[2]. The
  // package carries two identifiers, and its unique-identifier attribute picks the second, which
  // is wrapped in white space, so a key made from the first one or from the raw text would not
  // restore the font.
  return {
      {"mimetype", "application/epub+zip"},
      {"META-INF/container.xml", ContainerXml("OEBPS/content.opf")},
      {"META-INF/encryption.xml", EncryptionXml({{"OEBPS/fonts/f.otf", algorithm}})},
      {"OEBPS/content.opf",
       "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
       "unique-identifier=\"uid\" version=\"3.0\"><metadata "
       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
       "<dc:identifier id=\"isbn\">9780000000000</dc:identifier>"
       "<dc:identifier id=\"uid\">\n  " + std::string(kUuid) +
       "\n</dc:identifier><dc:title>F</dc:title></metadata>"
       "<manifest><item id=\"a\" href=\"text/a.xhtml\"/>"
       "<item id=\"f\" href=\"fonts/f.otf\"/></manifest>"
       "<spine><itemref idref=\"a\"/></spine></package>"},
      {"OEBPS/text/a.xhtml",
       "<html><head><style>@font-face{font-family:F;"
       "src:url(../fonts/f.otf)}</style></head><body><p>A</p></body></html>"},
      {"OEBPS/fonts/f.otf", stored_font}};
}

// The one data: URI of the EPUB joined.
std::string EmbeddedFont(const ZipMembers& members) {
  TempDir dir;
  WriteZip(dir / "book.epub", members);
  ProgramResult result =
      RunProgram({ConvertToolPath(), "-o", dir / "book.html", dir / "book.epub"});
  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  std::vector<std::string> uris = DataUrisIn(ReadBytes(dir / "book.html"));
  // This is EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so
  // do not fit a function that returns a string. The empty case is therefore handled below before
  // uris[0] is read.
  EXPECT_EQ(1u, uris.size());
  return uris.empty() ? std::string() : DecodeDataUri(uris[0]);
}

TEST(BookEncryptionTest, AnIdpfObfuscatedFontIsEmbeddedAsItWasMeant) {
  // The key: SHA-1 of the unique identifier without its white space.
  Sha1Digest digest = Sha1(kUuid);
  std::string key(digest.begin(), digest.end());
  // 1040 bytes are 52 rounds of the 20-byte digest.
  std::string stored = Obfuscated(KnownFont(), key, 1040);
  // Without this check a mask that changed nothing would let the test pass even if the tool
  // embedded the stored bytes untouched.
  ASSERT_NE(KnownFont(), stored);
  EXPECT_EQ(KnownFont(), EmbeddedFont(EpubWithFont(stored, kIdpf)));
}

TEST(BookEncryptionTest, AnAdobeObfuscatedFontIsEmbeddedAsItWasMeant) {
  // The key: the 16 bytes of the UUID.
  const std::string key =
      "\x0b\x5f\x3a\x2c\x7d\x11\x4e\x6f\x9a\x3b\xc2\xd4\xe5\xf6\x07\x18";
  // The key drops the urn:uuid: prefix and the hyphens, so 0b5f3a2c becomes the bytes 0b 5f 3a 2c.
  // None of its bytes is zero, so the string built from the literal holds all 16. 1024 bytes are
  // 64 rounds of it.
  std::string stored = Obfuscated(KnownFont(), key, 1024);
  ASSERT_NE(KnownFont(), stored);
  EXPECT_EQ(KnownFont(), EmbeddedFont(EpubWithFont(stored, kAdobe)));
}

const char kProtectedMessage[] =
    "Selected file have wrong format!\n"
    "the book is protected (encrypted); it cannot be joined\n";

TEST(BookEncryptionTest, AProtectedEpubIsRefusedAndNothingIsWritten) {
  TempDir dir;
  ZipMembers members = EpubWithFont(KnownFont(), kIdpf);
  members[2].second = EncryptionXml(
      {{"OEBPS/fonts/f.otf", kIdpf}, {"OEBPS/text/a.xhtml", kAes}});
  WriteZip(dir / "book.epub", members);
  ProgramResult result = RunProgram({ConvertToolPath(), dir / "book.epub"});
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ(kProtectedMessage, result.standard_error);
  EXPECT_EQ("", result.standard_output);
  // No -o was given, so the folder is listed to show that the input is still its only file.
  EXPECT_EQ(std::vector<std::string>{"book.epub"}, ListFolder(dir.path()));
}

// Unpacked into a folder, the same book is refused by the plain book and by
// the complete book alike.
TEST(BookEncryptionTest, AProtectedUnpackedEpubIsRefusedInEitherBook) {
  for (bool complete : {false, true}) {
    TempDir dir;
    ZipMembers members = EpubWithFont(KnownFont(), kIdpf);
    members[2].second = EncryptionXml({{"OEBPS/text/a.xhtml", kAes}});
    // The member names serve as paths below the folder, which gives the unpacked form of the same
    // book.
    for (const auto& [name, bytes] : members) WriteBytes(dir / name, bytes);
    std::vector<std::string> argv = {ConvertToolPath(), "-o", dir / "out.html"};
    if (complete) argv.push_back("--complete");
    argv.push_back(dir / "OEBPS/content.opf");
    ProgramResult result = RunProgram(argv);
    EXPECT_EQ(1, result.exit_status) << complete;
    EXPECT_EQ(kProtectedMessage, result.standard_error) << complete;
    EXPECT_FALSE(testing::FileExists(dir / "out.html")) << complete;
  }
}

}  // namespace
}  // namespace leafwright
