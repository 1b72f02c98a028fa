#include "conversion/book/html_title.h"

#include <gtest/gtest.h>

#include <string>

namespace leafwright {
namespace {

TEST(HtmlTitleTest, IsTheFirstTitleAsABrowserShowsIt) {
  struct {
    const char* html;
    const char* title;
  } cases[] = {
      {"<html><head><title>The Lantern Keeper</title></head></html>",
       "The Lantern Keeper"},
      // References decoded, white space collapsed and trimmed.
      {"<title>\n  Q&amp;A &lt;Why&gt;\t&eacute;t&#233; &#x2014; x </title>",
       "Q&A <Why>\t\xC3\xA9t\xC3\xA9 \xE2\x80\x94 x"},
      {"<TITLE>Upper</TITLE><title>second</title>", "Upper"},
      // Markup inside a title is its text.
      {"<title>a <b>bold</b> word</title>", "a <b>bold</b> word"},
      // A title in the body counts as browsers count it.
      {"<body><p>x</p><title>Late</title></body>", "Late"},
      // An SVG title is no page title.
      {"<body><svg><title>Picture</title></svg></body>", ""},
      {"<title>   </title>", ""},
      {"<html><head></head><body>no title</body></html>", ""},
      // A title whose end is not there may have been cut.
      {"<title>Cut in the mid", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    std::string expected = c.title;
    // A tab inside the text is white space too.
    for (char& ch : expected) {
      if (ch == '\t') ch = ' ';
    }
    EXPECT_EQ(expected, HtmlTitle(c.html));
  }
}

}  // namespace
}  // namespace leafwright
