/*
 * Covers the making of data URIs: Base64 in both directions, the choice of the MIME type, and the
 * cache that keeps finished URIs under a file name. The cache tests build their inputs from the
 * cache's own limits, so they follow when those change.
 */
#include "conversion/complete/data_uri.h"

#include <string>

#include <gtest/gtest.h>

namespace leafwright {
namespace {

TEST(AppendBase64Test, EncodesWithPadding) {
  // Lengths 0 to 6 go through each padding case twice. The last row, bytes 00 FF FE, splits into
  // the values 0, 15, 63 and 62, which reaches the last two symbols of the alphabet.
  const std::pair<std::string, std::string> kCases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe", 3), "AP/+"}};
  for (const auto& [bytes, encoded] : kCases) {
    // The "x" must survive: the function appends and does not clear its output.
    std::string out = "x";
    AppendBase64(bytes, &out);
    EXPECT_EQ("x" + encoded, out);
  }
  EXPECT_EQ("data:text/css;base64,Ynt9", DataUri("text/css", "b{}"));
}

TEST(MimeTypeOfTest, ComesFromTheExtensionOrTheFirstBytes) {
  // Rows with a known extension have empty bytes, so only the name can decide. In "dir.v2/picture"
  // the dot belongs to the folder, and the bytes decide. Literals containing zero bytes need an
  // explicit length, or they would end at the first one.
  const struct {
    const char* name;
    std::string bytes;
    const char* type;
  } kCases[] = {
      {"images/a.PNG", "", "image/png"},
      {"a.jpeg", "", "image/jpeg"},
      {"fonts/f.woff2", "", "font/woff2"},
      {"s/book.css", "", "text/css"},
      {"pic.svg", "", "image/svg+xml"},
      {"dir.v2/picture", std::string("\x89PNG\r\n\x1a\n", 8), "image/png"},
      {"picture", "\xff\xd8\xff\xe0", "image/jpeg"},
      {"picture", "GIF89a..", "image/gif"},
      {"picture", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
      {"drawing", "<?xml version=\"1.0\"?>\n<svg xmlns=\"...\"/>", "image/svg+xml"},
      {"font", std::string("\0\1\0\0\0\x10", 6), "font/ttf"},
      {"unknown.bin", "plain words", "application/octet-stream"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.type, MimeTypeOf(c.name, c.bytes)) << c.name;
  }
}

TEST(DataUriCacheTest, KeepsSmallPicturesButNoStyleSheets) {
  DataUriCache cache;
  cache.Keep("i/p.png", "data:image/png;base64,iVBORw0KGgo=");
  cache.Keep("s/book.css", "data:text/css;base64,Ynt9");
  // The prefix comes on top of kLargestUri characters, so this URI is just over the limit.
  cache.Keep("i/big.png", "data:image/png;base64," +
                              std::string(DataUriCache::kLargestUri, 'A'));
  ASSERT_NE(nullptr, cache.Find("i/p.png"));
  EXPECT_EQ("data:image/png;base64,iVBORw0KGgo=", *cache.Find("i/p.png"));
  EXPECT_EQ(nullptr, cache.Find("s/book.css"));
  EXPECT_EQ(nullptr, cache.Find("i/big.png"));
  EXPECT_EQ(nullptr, cache.Find("i/other.png"));
}

TEST(DataUriCacheTest, KeepsNoMoreThanItsBound) {
  DataUriCache cache;
  const std::string uri = "data:font/woff;base64," +
                          std::string(DataUriCache::kLargestUri - 100, 'A');
  std::size_t fit = DataUriCache::kMaxBytes / uri.size();
  // Offers one URI more than fits. If fit were 10, f0 to f9 would stay and f10 would be refused: a
  // full cache turns away the newcomer and evicts nothing.
  for (std::size_t i = 0; i <= fit; ++i) {
    cache.Keep("f" + std::to_string(i) + ".woff", uri);
  }
  EXPECT_NE(nullptr, cache.Find("f0.woff"));
  EXPECT_NE(nullptr, cache.Find("f" + std::to_string(fit - 1) + ".woff"));
  EXPECT_EQ(nullptr, cache.Find("f" + std::to_string(fit) + ".woff"));
}

TEST(DecodeBase64Test, UndoesAppendBase64) {
  for (std::string bytes : {std::string(), std::string("a"), std::string("ab"),
                            std::string("abc"), std::string("\0\xff\x10\x80", 4)}) {
    std::string encoded;
    AppendBase64(bytes, &encoded);
    // The "?" makes a failed decode differ from a correct empty result.
    EXPECT_EQ(bytes, DecodeBase64(encoded).value_or("?")) << encoded;
  }
  EXPECT_EQ("ab", DecodeBase64("YWI").value_or("?"));  // padding left out
  EXPECT_FALSE(DecodeBase64("YW I="));
}

}  // namespace
}  // namespace leafwright
