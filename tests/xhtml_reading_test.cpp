/*
 * Checks how XHTML is recognised and how its self-closed elements are rewritten for an HTML
 * reader, which would ignore the slash and leave such an element open. A table of documents runs
 * through one parameterised test, each paired with the exact text expected back. Two plain tests
 * then cover detection, one by file name and one by the text itself.
 */
#include "conversion/complete/html/xhtml_reading.h"

#include <string>

#include <gtest/gtest.h>

namespace leafwright {
namespace {

struct XhtmlCase {
  const char* name;
  std::string document;
  // Holds the whole rewritten document, since the comparison is exact: an end tag goes in directly
  // after the self-closed tag, and the slash and all other bytes stay as they were.
  std::string closed;  // empty: nothing to change
};

class CloseSelfClosedElementsTest : public ::testing::TestWithParam<XhtmlCase> {};

TEST_P(CloseSelfClosedElementsTest, ClosesWhatHtmlWouldKeepOpen) {
  std::optional<std::string> closed = CloseSelfClosedElements(GetParam().document);
  // A result without a value becomes the empty string here, which is how it matches the cases
  // whose closed is empty.
  EXPECT_EQ(GetParam().closed, closed.value_or(std::string()));
}

// Void elements such as br and meta keep their form, while title, script and div gain an end tag.
// Inside svg and math the slash already closes an element, so rect stays, yet a div within
// foreignObject is HTML again and is closed. NotWellFormed and UndeclaredEntityWithoutDtd each
// contain an element to close but expect no change, because the document as a whole does not
// parse. With a DOCTYPE that names an external DTD, the same entity is accepted and the div is
// closed.
INSTANTIATE_TEST_SUITE_P(
    Table, CloseSelfClosedElementsTest,
    ::testing::Values(
        XhtmlCase{"HeadAndBody",
                  "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                  "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title/>"
                  "<script src=\"x.js\" /><style/><meta charset=\"UTF-8\"/></head>"
                  "<body><iframe src=\"a\"/><textarea/><br/><p>text</p></body></html>",
                  "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                  "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title/></title>"
                  "<script src=\"x.js\" /></script><style/></style><meta charset=\"UTF-8\"/></head>"
                  "<body><iframe src=\"a\"/></iframe><textarea/></textarea><br/><p>text</p></body></html>"},
        XhtmlCase{"AttributeWithAngleBracketAndPrefix",
                  "<html><body><a title=\"1 > 0\"/><h:div xmlns:h=\"x\"/></body></html>",
                  "<html><body><a title=\"1 > 0\"/></a><h:div xmlns:h=\"x\"/></h:div></body></html>"},
        XhtmlCase{"SvgAndMathCloseThemselves",
                  "<html><body><svg><rect/><foreignObject><div/></foreignObject></svg>"
                  "<math><mi/></math></body></html>",
                  "<html><body><svg><rect/><foreignObject><div/></div></foreignObject></svg>"
                  "<math><mi/></math></body></html>"},
        XhtmlCase{"OnlyVoidElements", "<html><body><br/><img src=\"a\"/></body></html>", ""},
        XhtmlCase{"NotWellFormed", "<html><body><title/><p>open</body></html>", ""},
        XhtmlCase{"UndeclaredEntityWithoutDtd", "<html><body><div/>&nbsp;</body></html>", ""},
        XhtmlCase{"EntityOfAnUnreadDtd",
                  "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                  "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">"
                  "<html><body><div/>&nbsp;</body></html>",
                  "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                  "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">"
                  "<html><body><div/></div>&nbsp;</body></html>"}),
    [](const ::testing::TestParamInfo<XhtmlCase>& info) { return info.param.name; });

TEST(IsXhtmlNameTest, ByTheNamesEnding) {
  EXPECT_TRUE(IsXhtmlName("OEBPS/ch1.xhtml"));
  // The ending counts in either case.
  EXPECT_TRUE(IsXhtmlName("CH1.XHT"));
  EXPECT_FALSE(IsXhtmlName("ch1.html"));
  // Without a dot, the word is the name and not an ending.
  EXPECT_FALSE(IsXhtmlName("xhtml"));
}

TEST(IsXhtmlTextTest, ByItsXmlDeclarationOrItsNamespace) {
  EXPECT_TRUE(IsXhtmlText("<?xml version=\"1.0\"?><html><body/></html>"));
  // A UTF-8 byte order mark and white space may come before the declaration.
  EXPECT_TRUE(IsXhtmlText("\xEF\xBB\xBF\n  <?xml version=\"1.0\"?>"));
  // Tag and attribute names match in capitals too, after a DOCTYPE.
  EXPECT_TRUE(IsXhtmlText("<!DOCTYPE html>\n<HTML lang=\"ja\" XMLNS=\"http://www.w3.org/1999/xhtml\">"));
  EXPECT_FALSE(IsXhtmlText("<!DOCTYPE html>\n<html lang=\"en\"><body><p>xmlns</p>"));
  // The namespace counts only as an attribute of the html tag, not as text in the body.
  EXPECT_FALSE(IsXhtmlText("<html><body><p>http://www.w3.org/1999/xhtml</p></body></html>"));
  EXPECT_FALSE(IsXhtmlText(""));
}

}  // namespace
}  // namespace leafwright
