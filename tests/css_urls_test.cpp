#include "conversion/complete/css_urls.h"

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
  std::string rewritten = RewriteCssUrls(
      GetParam().css, [](std::string_view url, bool is_import) {
        return std::optional<std::string>(std::string(is_import ? "<@" : "<") +
                                          std::string(url) + ">");
      });
  EXPECT_EQ(GetParam().expected, rewritten);
}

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

TEST(RewriteCssUrlsTest, KeepsWhatTheReplacerDeclines) {
  std::vector<std::string> seen;
  std::string css = "a{b:url(keep.png)} @import 'keep.css';";
  EXPECT_EQ(css, RewriteCssUrls(css, [&](std::string_view url, bool) {
              seen.emplace_back(url);
              return std::optional<std::string>();
            }));
  EXPECT_EQ((std::vector<std::string>{"keep.png", "keep.css"}), seen);
}

}  // namespace
}  // namespace leafwright
