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
                                   std::to_string(n) + "</h2><p>Words of this section, as many as a section holds.</p></div>")});
  }
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  for (int n = 2; n <= last; ++n) {
    EXPECT_EQ(Body("<div class=\"section\"><h2>Section " + std::to_string(n) +
                   "</h2><p>Words of this section, as many as a section holds.</p></div>"),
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
                                   std::to_string(n) + "</h1><p id=\"s\">Words.</p></div>")});
  }
  std::vector<std::string> cut = CutPages(pages);
  EXPECT_EQ(pages[0].html, cut[0]);
  EXPECT_EQ(Body("<div class=\"body\"><h1>Chapter 7</h1><p id=\"s\">Words.</p></div>"), cut[6]);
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
              Name(n % 4 + 1) + "\">on</a></div><p>This chapter, the " + number +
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

}  // namespace
}  // namespace leafwright
