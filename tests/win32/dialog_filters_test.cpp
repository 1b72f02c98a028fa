/*
 * Checks that file patterns which spell out both cases of a letter come out plain, so
 * "*.[oO][pP][fF]" becomes "*.opf".
 */
#include "win32/dialog_filters.h"

#include <gtest/gtest.h>

namespace leafwright {
namespace {

// Either order of the two cases counts, and empty entries vanish: " *.[Oo][pP][fF] ;; " leaves no
// stray semicolon.
TEST(WindowsFilterPatternsTest, BracketsOfOneLetterAndSpacesGo) {
  struct {
    const char* patterns;
    const char* windows;
  } cases[] = {
      {"*cover.html; *.[oO][pP][fF]; *.[eE][pP][uU][bB]; *.[cC][hH][mM]; "
       "*.[hH][tT][mM][lL]; *.[hH][tT][mM]",
       "*cover.html;*.opf;*.epub;*.chm;*.html;*.htm"},
      {"*.htm;*.html", "*.htm;*.html"},
      {"*", "*"},
      {" *.[Oo][pP][fF] ;; ", "*.opf"},
      // Brackets that are not one letter in its two cases stay.
      {"*.[ab]c; x[1]; [", "*.[ab]c;x[1];["},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.windows, WindowsFilterPatterns(c.patterns)) << c.patterns;
  }
}

}  // namespace
}  // namespace leafwright
