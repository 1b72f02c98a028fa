/*
 * Checks how the encoding of a text is found and how the text is turned into UTF-8. Two tables
 * drive parameterized tests: one hands DeclaredEncoding the start of a text and compares the form
 * and name it finds, the other hands whole texts to TextInUtf8 and compares bytes. Plain tests
 * cover starts that declare nothing usable, the window that bounds the search, the limits of valid
 * UTF-8 and texts given back unchanged. The last test feeds Utf8Converter in pieces, with Convert
 * for each piece and one Finish at the end.
 */
#include "conversion/book/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::SameBytes;
using Form = TextEncoding::Form;

// One row of the declaration table. The name becomes part of the test's name, so it must be unique
// in the table and made of letters and digits.
struct DeclarationCase {
  const char* name;
  std::string start;
  TextKind kind;
  Form form;
  std::string encoding;  // kOther: the iconv name
};

class DeclaredEncodingTest : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclaredEncodingTest, ReadsTheDeclarationAsABrowserWould) {
  const DeclarationCase& c = GetParam();
  std::optional<TextEncoding> declared = DeclaredEncoding(c.start, c.kind);
  // Stops the test here when nothing was found, because the lines below look into the optional.
  ASSERT_TRUE(declared.has_value());
  EXPECT_EQ(c.form, declared->form);
  EXPECT_EQ(c.encoding, declared->name);
}

// The expected names are those handed to iconv and not those in the text: latin1 and US-ASCII both
// come out as WINDOWS-1252, and Shift_JIS as CP932. For UTF-8 and UTF-16 the form says it all and
// the name stays empty. A byte order mark outranks a declaration, and an XML declaration outranks
// a meta element.
INSTANTIATE_TEST_SUITE_P(
    Table, DeclaredEncodingTest,
    ::testing::Values(
        DeclarationCase{"XmlDeclarationSingleQuoted",
                        "<?xml version='1.0' encoding = 'windows-1251' ?><html>",
                        TextKind::kMarkup, Form::kOther, "WINDOWS-1251"},
        DeclarationCase{"XmlDeclarationWinsOverMeta",
                        "<?xml version=\"1.0\" encoding=\"koi8-r\"?>"
                        "<html><head><meta charset=\"utf-8\">",
                        TextKind::kMarkup, Form::kOther, "KOI8-R"},
        DeclarationCase{"MetaCharsetUnquotedAfterAComment",
                        "<!-- <meta charset=\"utf-8\"> --><HTML><HEAD>"
                        "<META CHARSET=cp1251>",
                        TextKind::kMarkup, Form::kOther, "CP1251"},
        DeclarationCase{"HttpEquivInEitherOrder",
                        "<meta content='text/html;charset=\"windows-1250\"' "
                        "http-equiv=content-type>",
                        TextKind::kMarkup, Form::kOther, "WINDOWS-1250"},
        DeclarationCase{"Latin1IsReadAsWindows1252",
                        "<meta charset=\" latin1 \">", TextKind::kMarkup,
                        Form::kOther, "WINDOWS-1252"},
        DeclarationCase{"AsciiIsReadAsWindows1252",
                        "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>",
                        TextKind::kMarkup, Form::kOther, "WINDOWS-1252"},
        DeclarationCase{"ShiftJisIsReadAsWindows31J",
                        "<meta charset=\"Shift_JIS\">", TextKind::kMarkup,
                        Form::kOther, "CP932"},
        DeclarationCase{"Utf8Declared", "<meta charset=\"UTF-8\">",
                        TextKind::kMarkup, Form::kUtf8, ""},
        DeclarationCase{"Utf8MarkWinsOverTheDeclaration",
                        "\xEF\xBB\xBF<meta charset=\"windows-1251\">",
                        TextKind::kMarkup, Form::kUtf8, ""},
        DeclarationCase{"Utf16Mark", "\xFF\xFE<\0h\0", TextKind::kMarkup,
                        Form::kUtf16, ""},
        DeclarationCase{"StyleSheetCharset", "@charset \"ISO-8859-5\";\np{}",
                        TextKind::kStyleSheet, Form::kOther, "ISO-8859-5"}),
    [](const ::testing::TestParamInfo<DeclarationCase>& info) {
      return info.param.name;
    });

// What counts as no declaration at all.
TEST(DeclaredEncodingTest, NothingUsableIsNoDeclaration) {
  // Each start fails for a reason of its own: the meta stands in the body, the http-equiv is not
  // content-type, the name is unknown, UTF-16 cannot be true of bytes that were just read as
  // ASCII, the name carries an iconv suffix, the name is empty, the comment around the meta never
  // closes, or the XML declaration names no encoding.
  for (const char* start :
       {"<html><head><title>t</title></head><body><meta charset=\"cp1251\">",
        "<meta http-equiv=\"refresh\" content=\"0; charset=cp1251\">",
        "<meta charset=\"x-no-such-encoding\">",
        "<meta charset=\"UTF-16\">",
        "<meta charset=\"cp1251//TRANSLIT\">",
        "<meta charset=\"\">",
        "<!-- <meta charset=\"cp1251\">",
        "<?xml version=\"1.0\"?><html>"}) {
    EXPECT_FALSE(DeclaredEncoding(start, TextKind::kMarkup)) << start;
  }
  // A style sheet's rule counts only in its exact form: lower case, double quotes, at the first
  // byte and closed by a semicolon. Each start breaks one of these.
  for (const char* start : {"@charset 'cp1251';", "@CHARSET \"cp1251\";",
                            " @charset \"cp1251\";", "p{} @charset \"cp1251\";",
                            "@charset \"cp1251\""}) {
    EXPECT_FALSE(DeclaredEncoding(start, TextKind::kStyleSheet)) << start;
  }
}

TEST(TextEncodingTest, ADeclarationBeyondTheWindowIsNotSeen) {
  // The spaces fill the window exactly, so the meta element begins at the first byte past it. The
  // text is all ASCII and thus valid UTF-8, which is what EncodingOfText then settles on.
  std::string text(kDeclarationWindow, ' ');
  text += "<meta charset=\"cp1251\">";
  EXPECT_FALSE(DeclaredEncoding(text, TextKind::kMarkup));
  EXPECT_EQ(Form::kUtf8, EncodingOfText(text, TextKind::kMarkup).form);
}

TEST(TextEncodingTest, ValidUtf8) {
  // Includes the empty text and the upper limits: EF BF BF is U+FFFF and F4 8F BF BF is U+10FFFF,
  // the last code point there is.
  for (const char* valid : {"", "plain", "\xC3\xA9", "\xE2\x82\xAC",
                            "\xF0\x9F\x98\x80", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF"}) {
    EXPECT_TRUE(IsValidUtf8(valid)) << valid;
  }
  // In order: two overlong forms of '/', the surrogate U+D800, a value one past U+10FFFF, a byte
  // that can begin nothing, two sequences cut off at the end, a lone continuation byte, and
  // Latin-1 text in which E9 promises two more bytes but a space follows.
  for (const char* invalid :
       {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5",
        "\xC3", "abc\xE2\x82", "\x80", "caf\xE9 au lait"}) {
    EXPECT_FALSE(IsValidUtf8(invalid)) << invalid;
  }
  // Past a long run of ASCII, the first byte that is not.
  EXPECT_FALSE(IsValidUtf8(std::string(1000, 'a') + "\xFF" + std::string(9, 'b')));
}

// Nothing is normalized on the way: the control byte, the CR LF, the declaration's lower case and
// the byte order mark all come back as they were.
TEST(TextEncodingTest, Utf8TextIsGivenBackByteForByte) {
  std::string text = "<meta charset=\"utf-8\"><p>\xC3\xA9\x01\r\n";
  EXPECT_TRUE(SameBytes(text, TextInUtf8(text, TextKind::kMarkup)));
  std::string undeclared = "\xEF\xBB\xBF<p>na\xC3\xAFve</p>";
  EXPECT_TRUE(SameBytes(undeclared, TextInUtf8(undeclared, TextKind::kMarkup)));
}

// One row of the conversion table: the bytes as they stand in a file and the UTF-8 expected of
// them. For example C6 is U+0416 in windows-1251, which becomes D0 96.
struct ConversionCase {
  const char* name;
  std::string bytes;
  TextKind kind;
  std::string text;
};

class TextInUtf8Test : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TextInUtf8Test, ConvertsAndRewritesTheDeclaration) {
  EXPECT_TRUE(SameBytes(GetParam().text,
                        TextInUtf8(GetParam().bytes, GetParam().kind)));
}

// The UTF-16 text holds zero bytes, so its length is passed: 2 for the mark and 2 for each of 25
// characters make 52. Its digits are written \x31 and \x36 because a plain digit after \0 would be
// read as part of that escape. The iso-8859-1 row shows that a label which accepts any byte is
// believed: C3 A9 turns into two characters, C3 83 and C2 A9.
INSTANTIATE_TEST_SUITE_P(
    Table, TextInUtf8Test,
    ::testing::Values(
        ConversionCase{"XmlDeclaration",
                       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\xC6",
                       TextKind::kMarkup,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\xD0\x96"},
        ConversionCase{"MetaAfterTextInTheEncoding",
                       "<title>\xC6\xC6</title><meta charset=cp1251><p>\xE6",
                       TextKind::kMarkup,
                       "<title>\xD0\x96\xD0\x96</title><meta charset=UTF-8>"
                       "<p>\xD0\xB6"},
        ConversionCase{"HttpEquiv",
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=iso-8859-1\">\xE9",
                       TextKind::kMarkup,
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=UTF-8\">\xC3\xA9"},
        ConversionCase{"UndeclaredAndNotUtf8IsWindows1252", "caf\xE9 \x80",
                       TextKind::kMarkup, "caf\xC3\xA9 \xE2\x82\xAC"},
        ConversionCase{"UnmappableBytesBecomeReplacementCharacters",
                       "<meta charset=\"windows-1251\">a\x98z\x81\xFF",
                       TextKind::kMarkup,
                       "<meta charset=\"UTF-8\">a\xEF\xBF\xBDz\xD0\x83\xD1\x8F"},
        ConversionCase{"Windows1252HoleAndCutMultiByteSequence",
                       "<meta charset=\"gbk\">\xD6\xD0\x81",
                       TextKind::kMarkup,
                       "<meta charset=\"UTF-8\">\xE4\xB8\xAD\xEF\xBF\xBD"},
        ConversionCase{"EndsAtItsFirstByte26",
                       "<meta charset=\"cp1252\">\xE9\x1A\xE9", TextKind::kMarkup,
                       "<meta charset=\"UTF-8\">\xC3\xA9"},
        ConversionCase{"Utf16DeclarationSaysUtf8Afterwards",
                       std::string("\xFF\xFE<\0?\0x\0m\0l\0 \0e\0n\0c\0o\0d\0i\0n\0g"
                                   "\0=\0'\0U\0T\0F\0-\0\x31\0\x36\0'\0?\0>\0", 52),
                       TextKind::kMarkup, "<?xml encoding='UTF-8'?>"},
        // UTF-8 under a label that its bytes do not fit is read as UTF-8;
        // bytes that fit their label keep it.
        ConversionCase{"Big5LabelOnUtf8TextIsReadAsUtf8",
                       "<meta charset=\"big5\"><p>\xE4\xB8\xAD\xE6\x96\x87</p>",
                       TextKind::kMarkup,
                       "<meta charset=\"UTF-8\"><p>\xE4\xB8\xAD\xE6\x96\x87</p>"},
        ConversionCase{"Big5TextKeepsItsLabel",
                       "<meta charset=\"big5\"><p>\xA4\xA4\xA4\xE5</p>",
                       TextKind::kMarkup,
                       "<meta charset=\"UTF-8\"><p>\xE4\xB8\xAD\xE6\x96\x87</p>"},
        ConversionCase{"Utf8ThatFitsALatin1LabelKeepsIt",
                       "<meta charset=\"iso-8859-1\">caf\xC3\xA9", TextKind::kMarkup,
                       "<meta charset=\"UTF-8\">caf\xC3\x83\xC2\xA9"},
        ConversionCase{"StyleSheet", "@charset \"windows-1251\";\np:after{content:\"\xC6\"}",
                       TextKind::kStyleSheet,
                       "@charset \"UTF-8\";\np:after{content:\"\xD0\x96\"}"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) {
      return info.param.name;
    });

// A converter fed a piece at a time gives what it gives for the whole text,
// also when a piece ends inside a character.
TEST(Utf8ConverterTest, PiecesGiveWhatTheWholeGives) {
  // 13 bytes: three characters of two bytes, five of ASCII and one more of two bytes. The second
  // character ends in 7B, which alone is '{', so a converter that forgot the 96 before a cut would
  // show it.
  const std::string shift_jis = "\x93\xFA\x96\x7B\x8C\xEA abc \x82\xA0";
  std::string whole;
  Utf8Converter one("CP932");
  one.Convert(shift_jis, &whole);
  one.Finish(&whole);
  EXPECT_EQ("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E abc \xE3\x81\x82", whole);
  // Cuts at 0 and at 13 also hand over an empty piece, which must change nothing.
  for (std::size_t cut = 0; cut <= shift_jis.size(); ++cut) {
    std::string pieces;
    Utf8Converter converter("CP932");
    converter.Convert(shift_jis.substr(0, cut), &pieces);
    converter.Convert(shift_jis.substr(cut), &pieces);
    converter.Finish(&pieces);
    EXPECT_EQ(whole, pieces) << cut;
  }
  std::string cut_off;
  Utf8Converter converter("CP932");
  // 93 begins a character that another piece might still complete, so it takes Finish to settle
  // that the character was cut off and a replacement character is due.
  converter.Convert("a\x93", &cut_off);
  converter.Finish(&cut_off);
  EXPECT_EQ("a\xEF\xBF\xBD", cut_off);
}

}  // namespace
}  // namespace leafwright
