/*
 * Checks ReadChmContents, which turns the HTML-like contents file of a CHM into a flat list of
 * entries with depths. A table pairs markup, much of it sloppy, with the list expected, which
 * Listed writes out as text so that one comparison covers a whole case. The last test holds the
 * limits on depth and on the number of entries.
 */
#include "conversion/book/chm_contents.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace leafwright {
namespace {

// An entry as depth, name and local, for comparing.
std::string Listed(const ChmContents& contents) {
  std::string listed;
  for (const ChmContentsEntry& entry : contents.entries) {
    listed += std::to_string(entry.depth) + "|" + entry.name + "|" + entry.local + "\n";
  }
  return listed;
}

struct ContentsCase {
  const char* what;
  std::string hhc;
  std::string listed;
};

TEST(ChmContentsTest, ReadsTheSitemapObjectsWithTheirDepths) {
  // Depth counts the open lists less one, so entries of the outermost <UL> have depth 0, and a
  // surplus </UL> must not push it lower. Unknown references such as &bogus; and a lone & stay as
  // typed, while runs of white space in a name shrink to one space. An object cut off before its
  // first param is complete gives no entry.
  const std::vector<ContentsCase> cases = {
      {"nested lists, items left open",
       "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
       "<param name=\"Local\" value=\"a.htm\"></OBJECT>"
       "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"B\">"
       "<param name=\"Local\" value=\"b.htm\"></OBJECT></UL>"
       "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"C\">"
       "<param name=\"Local\" value=\"c.htm\"></OBJECT></UL>",
       "0|A|a.htm\n1|B|b.htm\n0|C|c.htm\n"},
      {"any case, quotes or none, attributes in any order",
       "<ul><li><object TYPE='Text/Sitemap'><PARAM VALUE=x.htm NAME=local>"
       "<param value=\"X  \n Y\" name=\"NAME\"></object></ul>",
       "0|X Y|x.htm\n"},
      {"site properties and other objects are no entries",
       "<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"P\">"
       "</OBJECT><UL><LI><OBJECT type=\"application/x-oleobject\">"
       "<param name=\"Name\" value=\"O\"></OBJECT></UL>",
       ""},
      {"comments hide what they hold",
       "<UL><!-- <LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
       "value=\"Hidden\"></OBJECT> --><LI><OBJECT type=\"text/sitemap\">"
       "<param name=\"Name\" value=\"Seen\"></OBJECT></UL>",
       "0|Seen|\n"},
      {"character references",
       "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
       "value=\"Q&amp;A &#8212; &#x41;&reg; &bogus; &\"></OBJECT></UL>",
       "0|Q&A \xE2\x80\x94 A\xC2\xAE &bogus; &|\n"},
      {"the first Name and Local win; a '>' inside quotes",
       "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"a>b\">"
       "<param name=\"Name\" value=\"second\"><param name=\"Local\" value=\"1.htm\">"
       "<param name=\"Local\" value=\"2.htm\"></OBJECT></UL>",
       "0|a>b|1.htm\n"},
      {"an object left open ends at the next one and at the end",
       "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
       "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"B\">",
       "0|A|\n0|B|\n"},
      {"stray end tags of lists do not go above the top",
       "</UL></UL><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
       "value=\"A\"></OBJECT></UL>",
       "0|A|\n"},
      {"markup cut off", "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Na",
       ""},
  };
  for (const ContentsCase& c : cases) {
    EXPECT_EQ(c.listed, Listed(ReadChmContents(c.hhc))) << c.what;
  }
}

TEST(ChmContentsTest, DepthAndSizeAreBounded) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<UL>";
  deep += "<OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Deep\"></OBJECT>";
  // The entry survives 100000 open lists, but its depth stops at the cap.
  EXPECT_EQ(std::to_string(kMaxContentsDepth) + "|Deep|\n",
            Listed(ReadChmContents(deep)));

  const std::string entry =
      "<OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"E\"></OBJECT>";
  std::string many;
  for (std::size_t i = 0; i < kMaxContentsEntries; ++i) many += entry;
  // Exactly the limit is still accepted in full.
  ChmContents at_limit = ReadChmContents(many);
  EXPECT_FALSE(at_limit.too_many);
  EXPECT_EQ(kMaxContentsEntries, at_limit.entries.size());
  // One entry more sets too_many and gives an empty list, not one cut at the limit, so a caller
  // must look at the flag to tell this from a file without entries.
  ChmContents beyond = ReadChmContents(many + entry);
  EXPECT_TRUE(beyond.too_many);
  EXPECT_TRUE(beyond.entries.empty());
}

}  // namespace
}  // namespace leafwright
