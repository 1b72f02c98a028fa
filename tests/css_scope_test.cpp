/*
 * Feeds style sheets to ScopeCssSelectors with the class "s" and compares the whole result, so a
 * change outside the selectors fails as surely as a wrong selector. The table holds short sheets,
 * one rule of the rewriting each; a separate test builds a selector list too long for a table row.
 */
#include "conversion/complete/css/css_scope.h"

#include <string>

#include <gtest/gtest.h>

namespace leafwright {
namespace {

struct ScopeCase {
  const char* name;
  std::string css;
  std::string scoped;  // under the class "s"
};

class ScopeCssSelectorsTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(ScopeCssSelectorsTest, RewritesOnlyTheSelectors) {
  EXPECT_EQ(GetParam().scoped, ScopeCssSelectors(GetParam().css, "s"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScopeCssSelectorsTest,
    ::testing::Values(
        ScopeCase{"SubjectsStayInside", "p, .note em{color:red}",
                  "p:where(.s *), .note em:where(.s *){color:red}"},
        ScopeCase{"RootAndBodyAreTheSection",
                  "body{text-align:center;margin:0}\nhtml{font-size:20px}\n"
                  ":root{--c:red}\nBODY.x p{a:b}",
                  ":where(.s){text-align:center;margin:0}\n:where(.s){font-size:20px}\n"
                  ":where(.s){--c:red}\n:where(.s).x p:where(.s *){a:b}"},
        ScopeCase{"HtmlBodyIsTheSectionOnce", "html body p, html > body{a:b}",
                  ":where(.s) p:where(.s *), :where(.s){a:b}"},
        ScopeCase{"PseudoElementsStayLast",
                  "p::first-line, a:hover:before, li::marker{a:b}",
                  "p:where(.s *)::first-line, a:hover:where(.s *):before, "
                  "li:where(.s *)::marker{a:b}"},
        ScopeCase{"FunctionsAndAttributesAreOneCompound",
                  "a[title=\"x, y\"] > :is(b, c) + d ~ *{a:b}",
                  "a[title=\"x, y\"] > :is(b, c) + d ~ *:where(.s *){a:b}"},
        ScopeCase{"GroupsAreFollowedAtAnyDepth",
                  "@media screen{@supports (display:grid){p{a:b}}}h1{c:d}",
                  "@media screen{@supports (display:grid){p:where(.s *){a:b}}}"
                  "h1:where(.s *){c:d}"},
        ScopeCase{"OtherAtRulesAndDeclarationsStay",
                  "@import url(x.css);@charset \"utf-8\";"
                  "@font-face{font-family:f;src:url(f.woff)}"
                  "@keyframes k{from{a:b}50%{a:c}}@page :first{margin:0}"
                  "p{background:url(\"{p}\");content:\"}\"}",
                  "@import url(x.css);@charset \"utf-8\";"
                  "@font-face{font-family:f;src:url(f.woff)}"
                  "@keyframes k{from{a:b}50%{a:c}}@page :first{margin:0}"
                  "p:where(.s *){background:url(\"{p}\");content:\"}\"}"},
        ScopeCase{"CommentsAndSpacesStay",
                  "/* head */\n  p /* x */ ,\n  em  { a : b } <!-- -->",
                  "/* head */\n  p:where(.s *) /* x */ ,\n  em:where(.s *)  { a : b } <!-- -->"},
        ScopeCase{"NestedRulesStayInTheirBlock", ".a{color:red;& p{b:c}}",
                  ".a:where(.s *){color:red;& p{b:c}}"},
        ScopeCase{"BrokenSheetsEndAsTheyWere", "p{a:b", "p:where(.s *){a:b"}),
    [](const ::testing::TestParamInfo<ScopeCase>& info) { return info.param.name; });

// A selector list too long to hold is kept as it was; the rules after it
// are scoped again.
TEST(ScopeCssSelectorsTest, AnEndlessSelectorListStaysAsItWas) {
  // The list comes to 80001 bytes. The q rule behind it shows that giving up on one list does not
  // stop the scoping of later rules.
  std::string list = "p";
  for (int i = 0; i < 40000; ++i) list += ",p";
  EXPECT_EQ(list + "{a:b}q:where(.s *){c:d}",
            ScopeCssSelectors(list + "{a:b}q{c:d}", "s"));
}

}  // namespace
}  // namespace leafwright
