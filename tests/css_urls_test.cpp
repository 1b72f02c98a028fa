/*
 * Checks two ways of treating the URLs in a style sheet. RewriteCssUrls hands each URL to a
 * callback and puts the answer in its place; the tests use callbacks that mark the URL or decline
 * it. CutLeadingImports takes the imports off the front of a sheet, and ImportWrapper turns the
 * conditions of each into the opening of nested blocks.
 */
#include "conversion/complete/css/css_urls.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace leafwright {
namespace {

struct CssCase {
  const char* name;
  std::string css;
  std::string expected;  // every URL replaced by "<" URL ">" (imports "<@" URL ">")
};

class RewriteCssUrlsTest : public ::testing::TestWithParam<CssCase> {};

TEST_P(RewriteCssUrlsTest, ReplacesExactlyTheUrls) {
  // The marks make the callback's arguments visible in the output: "<@" appears only where
  // is_import was true, and the text between the marks is the URL as the callback received it.
  std::string rewritten = RewriteCssUrls(
      GetParam().css, [](std::string_view url, bool is_import) {
        return std::optional<std::string>(std::string(is_import ? "<@" : "<") +
                                          std::string(url) + ">");
      });
  EXPECT_EQ(GetParam().expected, rewritten);
}

// The callback gets the decoded URL, so "a\(1\).png" arrives as "a(1).png". Whatever the old
// spelling, the answer is written as url("..."), even for an import given as a plain string, while
// the @IMPORT keyword keeps its case. Text that only looks like a URL, in comments, strings or a
// name such as "myurl", is not offered.
INSTANTIATE_TEST_SUITE_P(
    Table, RewriteCssUrlsTest,
    ::testing::Values(
        CssCase{"Unquoted", "a{background:url(i/a.png) no-repeat}",
                "a{background:url(\"<i/a.png>\") no-repeat}"},
        CssCase{"QuotedAndSpaced", "a{b:url( 'x y.png' ) ; c:URL(\"z.png\")}",
                "a{b:url(\"<x y.png>\") ; c:url(\"<z.png>\")}"},
        CssCase{"Escapes", "a{b:url(a\\(1\\).png)}", "a{b:url(\"<a(1).png>\")}"},
        CssCase{"CommentsAndStringsAreLeftAlone",
                "/* url(no.png) */a::before{content:\"url(no.png)\"}",
                "/* url(no.png) */a::before{content:\"url(no.png)\"}"},
        CssCase{"NotAWordStart", "a{b:myurl(no.png)}", "a{b:myurl(no.png)}"},
        CssCase{"Imports", "@import \"a.css\";\n@import url(b.css) screen;\n"
                           "@IMPORT 'c.css';",
                "@import url(\"<@a.css>\");\n@import url(\"<@b.css>\") screen;\n"
                "@IMPORT url(\"<@c.css>\");"},
        CssCase{"FontFace",
                "@font-face{src:url(f.woff2) format(\"woff2\"),url(f.ttf)}",
                "@font-face{src:url(\"<f.woff2>\") format(\"woff2\"),url(\"<f.ttf>\")}"},
        CssCase{"MalformedStaysAsItIs", "a{b:url(x y.png)} c{d:url(", "a{b:url(x y.png)} c{d:url("},
        CssCase{"UnclosedStringAndComment", "a{content:\"open\n} /* open",
                "a{content:\"open\n} /* open"}),
    [](const ::testing::TestParamInfo<CssCase>& info) { return info.param.name; });

// An empty optional keeps the original bytes: 'keep.css' stays in single quotes and gains no
// url(). The seen list proves that the callback was asked about both URLs, in sheet order, and not
// passed over.
TEST(RewriteCssUrlsTest, KeepsWhatTheReplacerDeclines) {
  std::vector<std::string> seen;
  std::string css = "a{b:url(keep.png)} @import 'keep.css';";
  EXPECT_EQ(css, RewriteCssUrls(css, [&](std::string_view url, bool) {
              seen.emplace_back(url);
              return std::optional<std::string>();
            }));
  EXPECT_EQ((std::vector<std::string>{"keep.png", "keep.css"}), seen);
}

struct ImportsCase {
  const char* name;
  std::string css;
  std::string rest;                  // the sheet without its leading imports
  std::vector<std::string> imports;  // each as "url|wrapper|blocks"
};

class CutLeadingImportsTest : public ::testing::TestWithParam<ImportsCase> {};

TEST_P(CutLeadingImportsTest, TakesOutTheImportsBrowsersHonour) {
  const ImportsCase& c = GetParam();
  std::vector<CssImport> imports;
  EXPECT_EQ(c.rest, CutLeadingImports(c.css, &imports));
  std::vector<std::string> found;
  for (const CssImport& import : imports) {
    // Receives the number of blocks the wrapper opens, which is how many closing braces must
    // follow the imported sheet.
    int blocks = 0;
    std::string wrapper = ImportWrapper(import.conditions, &blocks);
    found.push_back(import.url + "|" + wrapper + "|" + std::to_string(blocks));
  }
  EXPECT_EQ(c.imports, found);
}

// Conditions nest in the order layer, supports, media: the first import of ConditionsBecomeBlocks
// opens three blocks, the second, without supports, two. @charset and @layer statements may stand
// before an import and stay in the rest, but after an ordinary rule such as "p{}" an import is
// left where it is. A semicolon inside brackets or a string does not end the import.
INSTANTIATE_TEST_SUITE_P(
    Table, CutLeadingImportsTest,
    ::testing::Values(
        ImportsCase{"StringUrlAndQuotedUrl",
                    "@import 'a.css';\n@import url(b.css);@import url( \"c.css\" );p{}",
                    "\np{}", {"a.css||0", "b.css||0", "c.css||0"}},
        ImportsCase{"AfterCharsetLayerAndComments",
                    "@charset \"UTF-8\";/* x */@layer a, b;\n@import \"a.css\";",
                    "@charset \"UTF-8\";/* x */@layer a, b;\n", {"a.css||0"}},
        ImportsCase{"ConditionsBecomeBlocks",
                    "@import url(a.css) layer(base) supports(display: grid) "
                    "screen and (min-width: 30em);@import 'b.css' layer print;",
                    "",
                    {"a.css|@layer base{@supports (display: grid){"
                     "@media screen and (min-width: 30em){|3",
                     "b.css|@layer{@media print{|2"}},
        ImportsCase{"AfterARuleStaysAsItIs", "p{}@import 'late.css';",
                    "p{}@import 'late.css';", {}},
        ImportsCase{"WithABlockOrWithoutEndStaysAsItIs",
                    "@import 'a.css' {} @import 'b.css'", "@import 'a.css' {} @import 'b.css'",
                    {}},
        ImportsCase{"SemicolonInsideBracketsIsNotTheEnd",
                    "@import 'a.css' supports(x: \"y;\") print;q{}", "q{}",
                    {"a.css|@supports (x: \"y;\"){@media print{|2"}}),
    [](const ::testing::TestParamInfo<ImportsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace leafwright
