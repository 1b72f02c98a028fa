#include "conversion/plain/book_frame.h"
#include "conversion/book/html_text.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/driver.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::SameBytes;

TEST(EscapeHtmlTest, EscapesTheFourMarkupCharactersOnly) {
  EXPECT_EQ(EscapeHtml("Q&A <Why> \"now\""),
            "Q&amp;A &lt;Why&gt; &quot;now&quot;");
  EXPECT_EQ(EscapeHtml("&amp;"), "&amp;amp;");
  EXPECT_EQ(EscapeHtml("it's caf\xC3\xA9 \\ / \t"), "it's caf\xC3\xA9 \\ / \t");
  EXPECT_EQ(EscapeHtml(""), "");
}

TEST(BookHeaderTest, TheTextsAreEscapedInTheTitleRowAndTheHeadings) {
  BookContext book;
  book.author = "Q&A <Why>";
  book.title = "\"T\"";
  EXPECT_TRUE(SameBytes(
      "<!DOCTYPE x>\n\r"
      "<html>\n"
      "<head>\n"
      "<title>Q&amp;A &lt;Why&gt; - &quot;T&quot;</title>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=UTF-8\" />\n"
      "<extra/>\n"
      "</head>\n\r"
      "<body>\n"
      "<h2 align=center>Q&amp;A &lt;Why&gt;</h2>\n"
      "<h3 align=center>&quot;T&quot;</h3>\n"
      "<br><br><p>",
      BookHeader("<!DOCTYPE x>", "<extra/>\n", book)));
  EXPECT_EQ(kBookFooter, "\n</body>\n</html>");
}

TEST(BookHeaderTest, TheDefaultOutputNameHoldsWhatEverySystemCan) {
  // The header keeps the texts as typed; the name drops what no Windows
  // name may hold, and the dashes and quotes at the texts' ends.
  EXPECT_EQ(DefaultOutputName("Q&A <Why>", "\"T\""), "Q&A -Why - T.html");
}

}  // namespace
}  // namespace leafwright
