/*
 * Pins down how a leading UTF-16 byte order mark is recognised and how marked text turns into
 * UTF-8. Inputs are raw bytes, either built by Utf16Bytes in both byte orders or spelled out where
 * the text must be malformed.
 */
#include "conversion/book/utf16.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::SameBytes;
using testing::Utf16Bytes;

TEST(StartsWithUtf16MarkTest, OnlyTheTwoMarksAtTheStart) {
  EXPECT_TRUE(StartsWithUtf16Mark("\xFF\xFE"));
  EXPECT_TRUE(StartsWithUtf16Mark("\xFE\xFF<"));
  EXPECT_FALSE(StartsWithUtf16Mark("\xEF\xBB\xBF<body>"));
  EXPECT_FALSE(StartsWithUtf16Mark("\xFF"));
  EXPECT_FALSE(StartsWithUtf16Mark("\xFF\xFF"));
  EXPECT_FALSE(StartsWithUtf16Mark(" \xFF\xFE"));
  EXPECT_FALSE(StartsWithUtf16Mark(""));
}

TEST(Utf16ToUtf8Test, EveryLengthOfUtf8InBothByteOrders) {
  // The characters sit at the edges of the UTF-8 lengths: U+007F and U+0080, U+07FF and U+0800,
  // U+FFFF; the two above U+FFFF need surrogate pairs.
  const std::u16string text =
      u"A\u00e9\u20ac\U0001D11E\U0010FFFF\u007f\u0080\u07ff\u0800\uffff";
  const std::string utf8 =
      "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF\x7F\xC2\x80"
      "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF";
  EXPECT_TRUE(SameBytes(utf8, Utf16ToUtf8(Utf16Bytes(text, false))));
  EXPECT_TRUE(SameBytes(utf8, Utf16ToUtf8(Utf16Bytes(text, true))));
}

TEST(Utf16ToUtf8Test, BrokenTextBecomesReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  // Explicit lengths keep the zero bytes in the strings. D83D followed by DE00 gives 0x10000 +
  // (0x3D << 10) + 0x200 = U+1F600, the bytes F0 9F 98 80.
  struct {
    std::string utf16le;  // after the mark
    std::string utf8;
  } cases[] = {
      {std::string("\x3D\xD8", 2), replacement},                // high at the end
      {std::string("\x3D\xD8" "A\x00", 4), replacement + "A"},  // high, no low
      {std::string("\x00\xDC" "A\x00", 4), replacement + "A"},  // low alone
      {std::string("\x3D\xD8\x3D\xD8\x00\xDE", 6),
       replacement + "\xF0\x9F\x98\x80"},                       // high, pair
      {std::string("A\x00" "B", 3), "A" + replacement},         // odd last byte
      {std::string("\x00\x00\x1A\x00", 4), std::string("\x00\x1A", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameBytes(c.utf8, Utf16ToUtf8("\xFF\xFE" + c.utf16le)));
  }
}

TEST(Utf16ToUtf8Test, TheMarkGoesAndTextWithoutOneStaysAsItIs) {
  EXPECT_EQ(Utf16ToUtf8("\xFF\xFE"), "");
  EXPECT_EQ(Utf16ToUtf8("\xFE\xFF"), "");
  // Only the first mark is dropped; the second is text, U+FEFF, which is EF BB BF in UTF-8.
  EXPECT_EQ(Utf16ToUtf8("\xFE\xFF\xFE\xFF"), "\xEF\xBB\xBF");
  EXPECT_EQ(Utf16ToUtf8("<body>\xFF\xFE"), "<body>\xFF\xFE");
}

}  // namespace
}  // namespace leafwright
