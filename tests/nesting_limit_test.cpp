/*
 * Checks CutDeepNesting, which removes the start and end tags of elements nested deeper than a
 * limit and leaves their content in place. The table gives each case its own small limit, and the
 * last test relies on the default, expected to be kNestingLimit. An empty result stands for markup
 * that needs no change.
 */
#include "conversion/complete/nesting_limit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace leafwright {
namespace {

struct NestingCase {
  const char* name;
  std::size_t limit;
  std::string html;
  std::optional<std::string> flattened;  // nothing: used as it is
};

class CutDeepNestingTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(CutDeepNestingTest, LeavesOutOnlyTheTagsBeyondTheLimit) {
  const NestingCase& c = GetParam();
  // Compares the optional as a whole, so a case fails both when a needed cut is missing and when
  // markup within its limit is rewritten.
  EXPECT_EQ(c.flattened, CutDeepNesting(c.html, c.limit));
}

// In UnendedTagAtTheEnd the limit is 1 and div fills it, so span goes, and so does the unfinished
// "<i" at the end, leaving "<div>x". Raw text counts for nothing: script sits at level 2 of 2, and
// the div tags quoted in it add no levels.
INSTANTIATE_TEST_SUITE_P(
    Table, CutDeepNestingTest,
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
                    "<div>x"}),
    [](const ::testing::TestParamInfo<NestingCase>& info) {
      // GoogleTest builds the test's name from this, so it must be unique in the table and hold
      // only letters, digits or underscores.
      return info.param.name;
    });

TEST(CutDeepNestingTest, AMillionNestedElementsKeepTheirText) {
  const std::size_t depth = 1000000;
  std::string html;
  for (std::size_t i = 0; i < depth; ++i) html += "<span>";
  html += "the text";
  for (std::size_t i = 0; i < depth; ++i) html += "</span>";
  std::optional<std::string> flat = CutDeepNesting(html);
  ASSERT_TRUE(flat.has_value());
  std::string expected;
  // The outermost kNestingLimit elements survive, and the text of the innermost one moves up into
  // the last of them.
  for (std::size_t i = 0; i < kNestingLimit; ++i) expected += "<span>";
  expected += "the text";
  for (std::size_t i = 0; i < kNestingLimit; ++i) expected += "</span>";
  EXPECT_EQ(expected, *flat);
}

}  // namespace
}  // namespace leafwright
