/*
 * Checks BoundMarkup, which drops the tags of elements nested beyond one limit and the attributes
 * of a tag beyond another, but keeps the text. An empty result means that the markup was within
 * both limits and is used unchanged. The table runs small inputs with an attribute limit of 2,
 * while the two large tests pass no limits and build the output they expect from kAttributeLimit
 * and kNestingLimit.
 */
#include "conversion/complete/html/markup_bounds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace leafwright {
namespace {

struct NestingCase {
  const char* name;
  std::size_t limit;  // of nesting; attributes: 2
  std::string html;
  std::optional<std::string> flattened;  // nothing: used as it is
};

class BoundMarkupTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(BoundMarkupTest, LeavesOutOnlyTheTagsBeyondTheLimit) {
  const NestingCase& c = GetParam();
  // An empty optional equals only another empty one, so handing back an unchanged copy of markup
  // within the limits fails the case.
  EXPECT_EQ(c.flattened, BoundMarkup(c.html, c.limit, 2));
}

// In SelfClosedHtmlStillOpens, div and span take levels 1 and 2 despite their slashes, so b would
// be level 3 and goes. Within svg the slash does close, so path under svg and g passes at limit 2.
// In EndTagsOfLeftOutElementsGoToo, the third b goes together with the first end tag, the one that
// closes it.
INSTANTIATE_TEST_SUITE_P(
    Table, BoundMarkupTest,
    ::testing::Values(
        NestingCase{"Shallow", 3, "<html><body><div><p>a</p></div></body></html>",
                    std::nullopt},
        NestingCase{"Deep", 3, "<div><div><DIV class=\"x\"><div>x</div></DIV></div></div>",
                    "<div><div><DIV class=\"x\">x</DIV></div></div>"},
        NestingCase{"UnclosedParagraphsAreNotDeep", 2, "<p>a<p>b<p>c<li>d<td>e",
                    std::nullopt},
        NestingCase{"VoidElementsAreNotDeep", 1, "<div><br><img src=a.png><hr></div>",
                    std::nullopt},
        NestingCase{"SelfClosedInsideSvg", 2,
                    "<svg><g><path/><path d=\"M0 0\"/><rect/></g></svg>", std::nullopt},
        NestingCase{"SelfClosedHtmlStillOpens", 2, "<div/><span/><b/>x",
                    "<div/><span/>x"},
        NestingCase{"RawTextAndCommentsAreNotLookedInto", 2,
                    "<div><script>if (a<b) '<div><div><div>'</script>"
                    "<!-- <div><div><div> --><style>p>a{}</style></div>",
                    std::nullopt},
        NestingCase{"EndTagsOfLeftOutElementsGoToo", 2, "<b><b><b>x</b>y</b>z</b>",
                    "<b><b>xy</b>z</b>"},
        NestingCase{"QuotedGreaterThanStaysInItsTag", 1,
                    "<div title=\"a>b\"><div title='c>d'>x</div></div>",
                    "<div title=\"a>b\">x</div>"},
        NestingCase{"UnendedTagAtTheEnd", 1, "<div><span>x</span><i",
                    "<div>x"},
        NestingCase{"TwoAttributesAreKept", 9, "<p a=\"1\" b='2'>x</p><br c d/>",
                    std::nullopt},
        NestingCase{"AttributesBeyondTheLimit", 9,
                    "<p a=\"1\" b='2>' c=3 d e=\"x y\">x</p><img a b c/><i",
                    "<p a=\"1\" b='2>' >x</p><img a b /><i"},
        NestingCase{"ALeftOutTagTakesItsAttributes", 1,
                    "<div a b><div a b c d>x</div></div>", "<div a b>x</div>"},
        NestingCase{"AttributesOfATagCutAtTheEnd", 9, "<p a b c d",
                    "<p a b "}),
    [](const ::testing::TestParamInfo<NestingCase>& info) {
      return info.param.name;
    });

TEST(BoundMarkupTest, AHundredThousandAttributesAreCutToTheLimit) {
  std::string tag = "<p";
  for (int i = 0; i < 100000; ++i) tag += " a" + std::to_string(i) + "=\"v\"";
  std::optional<std::string> bounded = BoundMarkup(tag + ">x</p>");
  ASSERT_TRUE(bounded.has_value());
  std::string expected = "<p";
  for (std::size_t i = 0; i < kAttributeLimit; ++i) {
    expected += " a" + std::to_string(i) + "=\"v\"";
  }
  // The cut starts at the first attribute too many, so the space before it stays and the tag ends
  // in " >".
  EXPECT_EQ(expected + " >x</p>", *bounded);
}

TEST(BoundMarkupTest, AMillionNestedElementsKeepTheirText) {
  const std::size_t depth = 1000000;
  std::string html;
  for (std::size_t i = 0; i < depth; ++i) html += "<span>";
  html += "the text";
  for (std::size_t i = 0; i < depth; ++i) html += "</span>";
  std::optional<std::string> flat = BoundMarkup(html);
  // Stops here on an empty result, since dereferencing it below would be undefined. The test needs
  // kNestingLimit to be less than the million levels built above.
  ASSERT_TRUE(flat.has_value());
  std::string expected;
  for (std::size_t i = 0; i < kNestingLimit; ++i) expected += "<span>";
  expected += "the text";
  for (std::size_t i = 0; i < kNestingLimit; ++i) expected += "</span>";
  EXPECT_EQ(expected, *flat);
}

}  // namespace
}  // namespace leafwright
