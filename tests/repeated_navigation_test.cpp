// Navigation that the pages of a small manual repeat is cut from every page
// but the first; what only looks alike stays.

#include "conversion/complete/repeated_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leafwright {
namespace {

struct TestPage {
  std::string name;
  std::string html;
};

// Learns the pages, then gives each page's text with its cuts made.
std::vector<std::string> CutPages(const std::vector<TestPage>& pages) {
  std::vector<std::string> names;
  for (const TestPage& page : pages) names.push_back(page.name);
  BookDocuments documents(names);
  RepeatedNavigation navigation(documents);
  for (const TestPage& page : pages) navigation.Learn(page.html, page.name);
  std::vector<std::string> cut;
  for (const TestPage& page : pages) {
    cut.push_back(RepeatedNavigation::CutOut(page.html,
                                             navigation.Cuts(page.html, page.name)));
  }
  return cut;
}

std::string Name(int n) { return "p" + std::to_string(n) + ".html"; }

std::string Body(const std::string& body) {
  return "<html><head><title>t</title></head><body>" + body + "</body></html>";
}

// A texinfo-like bar: "Next: X, Previous: Y, Up: Top", without the parts
// that the first and last pages lack.
std::string Bar(int n, int last) {
  std::string bar = "<div class=\"nav-panel\"><p>";
  if (n < last) bar += "Next: <a href=\"" + Name(n + 1) + "\">Page " + std::to_string(n + 1) + "</a>, ";
  if (n > 1) bar += "Previous: <a href=\"" + Name(n - 1) + "\">Page " + std::to_string(n - 1) + "</a>, ";
  bar += "Up: <a href=\"p1.html\">Top</a></p></div>";
  return bar;
}

TEST(RepeatedNavigationTest, BarsThatNameOtherPagesAreCutFromAllButTheFirstPage) {
  std::vector<TestPage> pages;
  const int last = 5;
  for (int n = 1; n <= last; ++n) {
    pages.push_back({Name(n), Body(Bar(n, last) + "<hr><h2>Page " + std::to_string(n) +
                                   "</h2><p>Text " + std::to_string(n) + ".</p>" +
                                   Bar(n, last))});
  }
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  for (int n = 2; n <= last; ++n) {
    EXPECT_EQ(Body("<hr><h2>Page " + std::to_string(n) + "</h2><p>Text " +
                   std::to_string(n) + ".</p>"),
              cut[n - 1])
        << n;
  }
}

// A DocBook-like header: the page's title and its chapter's title as text,
// pictures as the links.
std::string Header(int n, int last) {
  std::string header = "<div class=\"navheader\"><table><tr><th>Section " +
                       std::to_string(n) + "</th></tr><tr><td>";
  if (n > 1) header += "<a href=\"" + Name(n - 1) + "\"><img src=\"prev.png\" alt=\"Prev\"></a>";
  header += "</td><th>Chapter <b>" + std::to_string(n / 3 + 1) + "</b>. Of things</th><td>";
  if (n < last) header += "<a href=\"" + Name(n + 1) + "\"><img src=\"next.png\" alt=\"Next\"></a>";
  return header + "</td></tr></table><hr></div>";
}

TEST(RepeatedNavigationTest, HeadersOfPicturesAndTitlesAreCutWhateverTheyName) {
  std::vector<TestPage> pages;
  const int last = 7;
  for (int n = 1; n <= last; ++n) {
    pages.push_back({Name(n), Body(Header(n, last) + "<div class=\"section\"><h2>Section " +
                                   std::to_string(n) + "</h2><p>Words of section " +
                                   std::to_string(n) + ", as many as a section holds.</p></div>")});
  }
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  for (int n = 2; n <= last; ++n) {
    EXPECT_EQ(Body("<div class=\"section\"><h2>Section " + std::to_string(n) +
                   "</h2><p>Words of section " + std::to_string(n) +
                   ", as many as a section holds.</p></div>"),
              cut[n - 1])
        << n;
  }
}

TEST(RepeatedNavigationTest, ASidebarWithTheWholeContentsAndASearchBoxIsCut) {
  // The sidebar marks the current page, and expands it: its content differs
  // on every page, but it is a list of many pages in one place.
  const int count = 24;
  auto sidebar = [count](int current) {
    std::string list = "<div class=\"sidebar\"><ul>";
    for (int n = 1; n <= count; ++n) {
      list += std::string("<li") + (n == current ? " class=\"current\"" : "") +
              "><a href=\"" + Name(n) + "\">Chapter " + std::to_string(n) + "</a>";
      if (n == current) list += "<ul><li><a href=\"#s\">Its section</a></ul>";
      list += "</li>";
    }
    return list + "</ul></div>";
  };
  const std::string search =
      "<div id=\"searchbox\"><h3>Quick search</h3><form action=\"search.html\">"
      "<input type=\"text\" name=\"q\"><input type=\"submit\" value=\"Go\"></form></div>";
  std::vector<TestPage> pages;
  for (int n = 1; n <= count; ++n) {
    pages.push_back({Name(n), Body(sidebar(n) + search + "<div class=\"body\"><h1>Chapter " +
                                   std::to_string(n) + "</h1><p id=\"s\">Words " +
                                   std::to_string(n) + ".</p></div>")});
  }
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  EXPECT_EQ(Body("<div class=\"body\"><h1>Chapter 7</h1><p id=\"s\">Words 7.</p></div>"), cut[6]);
}

TEST(RepeatedNavigationTest, WhatOnlyLooksAlikeStays) {
  // Each page: a header that holds its own title and a link on; a first
  // paragraph of the same shape with a long text; a short list of two pages
  // of the same shape but no more than a page's own links.
  std::vector<TestPage> pages;
  for (int n = 1; n <= 4; ++n) {
    std::string number = std::to_string(n);
    pages.push_back(
        {Name(n),
         Body("<div class=\"header\"><h1>Title of chapter " + number + "</h1><a href=\"" +
              Name(n % 4 + 1) + "\">on to " + Name(n % 4 + 1) + "</a></div><p>This chapter, the " + number +
              "th, tells at some length of matters that only it holds, and then it "
              "points at <a href=\"" + Name((n + 1) % 4 + 1) + "\">another chapter</a> "
              "for the rest of what there is to say about the matter at hand here.</p>")});
  }
  std::vector<std::string> cut = CutPages(pages);
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].html, cut[i]) << i;
}

TEST(RepeatedNavigationTest, AnElementWithoutItsEndTagIsLookedIntoInstead) {
  // The footer's <div> is never closed: its repeated bar inside goes.
  std::vector<TestPage> pages;
  for (int n = 1; n <= 3; ++n) {
    pages.push_back({Name(n), "<body><h1>H" + std::to_string(n) +
                                  "</h1><div class=f><p class=bar><a href=p1.html>Home</a> "
                                  "<a href=p2.html>Two</a></p>"});
  }
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  EXPECT_EQ("<body><h1>H3</h1><div class=f>", cut[2]);
}

TEST(RepeatedNavigationTest, TwoPagesShareTheirBarOnceAndOnePageKeepsAll) {
  const std::string bar = "<nav><a href=\"p1.html\">Home</a> <a href=\"p2.html\">Two</a></nav>";
  std::vector<std::string> cut = CutPages({{"p1.html", Body(bar + "One")},
                                           {"p2.html", Body(bar + "Two")}});
  EXPECT_EQ(Body(bar + "One"), cut[0]);
  EXPECT_EQ(Body("Two"), cut[1]);
  EXPECT_EQ(Body(bar), CutPages({{"p1.html", Body(bar)}})[0]);
}

// Furniture is what the pages repeat as text, links or none: a footer, a
// "Report a Bug" list that leads out of the book, a hidden dialog that
// holds a heading, and a line of text right inside the body between blocks.
TEST(RepeatedNavigationTest, RepeatedTextIsFurnitureWithOrWithoutLinks) {
  const std::string dialog =
      "<div class=\"modal\" hidden><h4>Keyboard Shortcuts</h4><table><tr><td>n"
      "</td><td>Next page</td></tr></table></div>";
  auto page = [&dialog](int n) {
    std::string number = std::to_string(n);
    return Body("<h1>Chapter " + number + "</h1><p>Text of chapter " + number +
                ".</p><ul class=\"menu\"><li><a href=\"https://example.org/issues\">"
                "Report a Bug</a></li><li><a href=\"https://example.org/edit/p" +
                number + ".md\">Edit on GitHub</a></li></ul>\nGenerated by "
                "<b>Tool</b> 1.0\n<div class=\"footer\"><p>&copy; 2024 The "
                "Authors.</p></div>" + dialog);
  };
  std::vector<TestPage> pages;
  for (int n = 1; n <= 4; ++n) pages.push_back({Name(n), page(n)});
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  for (int n = 2; n <= 4; ++n) {
    std::string number = std::to_string(n);
    EXPECT_EQ(Body("<h1>Chapter " + number + "</h1><p>Text of chapter " + number +
                   ".</p>\n\n"),
              cut[n - 1])
        << n;
  }
}

// A LinuxDoc bar right inside the body: its words are links or not,
// depending on the page; its text is the same.
TEST(RepeatedNavigationTest, ABarsTextIsTheSameWhicheverOfItsWordsAreLinks) {
  const int last = 4;
  auto bar = [last](int n) {
    std::string next = n < last ? "<A HREF=\"" + Name(n + 1) + "\">Next</A>" : "Next";
    std::string previous = n > 1 ? "<A HREF=\"" + Name(n - 1) + "\">Previous</A>" : "Previous";
    return "\n" + next + "\n" + previous + "\n<A HREF=\"p1.html#toc\">Contents</A>\n";
  };
  std::vector<TestPage> pages;
  for (int n = 1; n <= last; ++n) {
    pages.push_back({Name(n), "<HTML><BODY>" + bar(n) + "<HR>\n<H2>Section " +
                                  std::to_string(n) + "</H2>\n<P>Text.\n<HR>" + bar(n) +
                                  "</BODY></HTML>"});
  }
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  for (int n = 2; n <= last; ++n) {
    EXPECT_EQ("<HTML><BODY>\n\n<HR>\n<H2>Section " + std::to_string(n) +
                  "</H2>\n<P>Text.\n<HR>\n\n</BODY></HTML>",
              cut[n - 1])
        << n;
  }
}

// A table of methods that holds most of a page's text.
std::string Table(const std::string& number) {
  return "<table><tr><td>Load" + number + "</td><td>Loads the configuration of class " +
         number + " from the file that it names, and reads every section and every "
         "key of it, so that the values can be asked for by their names.</td></tr>"
         "</table>";
}

// An NDoc page: a "See Also" bar (and its heading) goes; the paragraph
// that opens the page, in the same place and with a link too, is prose.
TEST(RepeatedNavigationTest, AParagraphBesideABarInItsPlaceStays) {
  auto page = [](int n) {
    std::string number = std::to_string(n);
    std::string other = Name(n % 4 + 1);
    return Body("<h1>Class" + number + " Methods</h1><div id=\"nstext\"><p>The methods of "
                "the <b>Class" + number + "</b> class are listed below. For a complete "
                "list, see the <a href=\"" + other + "\">Class" + number + " Members</a> "
                "topic.</p>" + Table(number) + "<h4>See Also</h4><p><a href=\"" + other +
                "\">Class" + number +
                " Class</a> | <a href=\"p1.html\">Namespace</a></p></div>");
  };
  std::vector<TestPage> pages;
  for (int n = 1; n <= 4; ++n) pages.push_back({Name(n), page(n)});
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  EXPECT_EQ(Body("<h1>Class3 Methods</h1><div id=\"nstext\"><p>The methods of the "
                 "<b>Class3</b> class are listed below. For a complete list, see the "
                 "<a href=\"p4.html\">Class3 Members</a> topic.</p>" + Table("3") +
                 "</div>"),
            cut[2]);
}

// Text that stands on fewer than half the pages stays.
TEST(RepeatedNavigationTest, TextOnFewerThanHalfThePagesStays) {
  std::vector<TestPage> pages;
  for (int n = 1; n <= 5; ++n) {
    std::string footer = n <= 2 ? "<div>Draft, not for release.</div>" : "";
    pages.push_back({Name(n), Body("<p>Text " + std::to_string(n) + "</p>" + footer)});
  }
  std::vector<std::string> cut = CutPages(pages);
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].html, cut[i]) << i;
}

// Headings are content however often they stand, and so is the short
// title that opens a box of text before the rest of it.
TEST(RepeatedNavigationTest, AHeadingOnEveryPageAndABoxsTitleStay) {
  std::vector<TestPage> pages;
  for (int n = 1; n <= 4; ++n) {
    std::string number = std::to_string(n);
    pages.push_back(
        {Name(n), Body("<div class=\"refsect1\"><h2>Types and Values</h2><table><tr>"
                       "<td>Type" + number + "</td></tr></table></div><div>"
                       "<h2>Description</h2></div><div class=\"note\"><p>Note</p>"
                       "<p>Mind the value " + number + ".</p></div>")});
  }
  std::vector<std::string> cut = CutPages(pages);
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].html, cut[i]) << i;
}

// A sidebar's repeated heading goes with the list it heads; the sidebar's
// own contents of the page, which differ, stay with their heading.
TEST(RepeatedNavigationTest, ASidebarsHeadingGoesWithItsBlock) {
  auto page = [](int n) {
    std::string number = std::to_string(n);
    return Body("<div class=\"body\"><h1>Part " + number + "</h1><p>Words " + number +
                ".</p></div><div class=\"sidebar\"><h3>On this page</h3><ul>"
                "<li>Part " + number + " alone</li></ul>\n<h3>This Page</h3>\n"
                "<ul class=\"this-page-menu\"><li><a href=\"https://example.org/"
                "issues\">Report a Bug</a></li></ul></div>");
  };
  std::vector<TestPage> pages;
  for (int n = 1; n <= 3; ++n) pages.push_back({Name(n), page(n)});
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  EXPECT_EQ(Body("<div class=\"body\"><h1>Part 3</h1><p>Words 3.</p></div>"
                 "<div class=\"sidebar\"><h3>On this page</h3><ul><li>Part 3 alone"
                 "</li></ul>\n\n</div>"),
            cut[2]);
}

// Pictures that every page shows go with their block: a header that is a
// logo alone (named from a page in a folder too), and a bar of icons right
// inside the body, whose links differ from page to page.
TEST(RepeatedNavigationTest, APictureGoesWithItsBlock) {
  std::vector<std::string> names = {"p1.html", "p2.html", "sub/p3.html", "p4.html"};
  std::vector<TestPage> pages;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string up = names[i].find('/') == std::string::npos ? "" : "../";
    std::string next = up + names[(i + 1) % names.size()];
    std::string body = "<div class=\"header\"><a href=\"" + up + "p1.html\"><img src=\"" +
                       up + "logo.png\" alt=\"\"></a></div>\n<a href=\"" + next +
                       "\"><img src=\"" + up + "next.png\" alt=\"Next\"></a>\n"
                       "<a href=\"" + up + "p1.html\"><img src=\"" + up +
                       "toc.png\" alt=\"Contents\"></a>\n<hr>\n<h2>Section " +
                       std::to_string(i + 1) + "</h2><p><img src=\"" + up + "fig" +
                       std::to_string(i + 1) + ".png\" alt=\"\"></p>";
    pages.push_back({names[i], Body(body)});
  }
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  EXPECT_EQ(Body("\n\n<hr>\n<h2>Section 3</h2><p><img src=\"../fig3.png\" alt=\"\"></p>"),
            cut[2]);
  EXPECT_EQ(Body("\n\n<hr>\n<h2>Section 4</h2><p><img src=\"fig4.png\" alt=\"\"></p>"),
            cut[3]);
}

}  // namespace
}  // namespace leafwright
