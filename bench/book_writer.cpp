#include "bench/book_writer.h"

#include <cstdio>
#include <filesystem>

#include "bench/bench_support.h"

namespace leafwright {
namespace bench {
namespace {

// Where the page layout puts things, counted from 1 in the navigation line
// and in a picture line.
constexpr std::size_t kLinkMarkPlace = 64;
constexpr std::size_t kLinkNamePlace = 174;
constexpr std::size_t kPicturePlace = 74;

// Words picked by a fixed linear congruential sequence, with an inline tag
// now and then and, where the caller wants them, line breaks.
class Prose {
 public:
  explicit Prose(std::uint32_t seed) : state_(seed) {}

  // Picks a number below limit.
  std::size_t Below(std::size_t limit) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % limit;
  }

  // About length characters (a word more at most).  line_break, when not
  // empty, is put in after about every forty words.
  std::string Text(std::size_t length, const std::string& line_break) {
    static const char* const kWords[] = {
        "lantern", "harbour", "evening", "the",   "a",      "wall",
        "water",   "of",      "and",     "quiet", "boat",   "light",
        "to",      "winter",  "nets",    "she",   "across", "mended",
        "oil",     "in",      "with",    "slowly", "tide",  "matches",
    };
    std::string text;
    while (text.size() < length) {
      if (!text.empty()) text += ' ';
      std::string word = kWords[Below(sizeof kWords / sizeof kWords[0])];
      switch (Below(40)) {
        case 0: text += "<i>" + word + "</i>"; break;
        case 1: text += "<b>" + word + "</b>"; break;
        case 2: text += line_break.empty() ? word : word + line_break; break;
        default: text += word; break;
      }
    }
    return text;
  }

 private:
  std::uint32_t state_;
};

// Writes the file and returns its size.
std::uint64_t WriteSizedFile(const std::string& path, const std::string& bytes) {
  WriteFile(path, bytes);
  return bytes.size();
}

// n with at least `digits` digits.
std::string Numbered(int n, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, n);
  return text;
}

std::string Padded(std::string line, std::size_t length) {
  line.resize(length, ' ');
  return line;
}

// ---------------------------------------------------------------------------
// The page chain.

std::string PageName(int index) {
  return index == 0 ? "cover.html" : "page" + Numbered(index + 1, 4) + ".html";
}

std::string HeadLines(int number, int count) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
         "<html>\r\n"
         "<head>\r\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=UTF-8\">\r\n"
         "<title>The Benchmark - page " + std::to_string(number) + " of " +
         std::to_string(count) + "</title>\r\n"
         "<style type=\"text/css\">body { background: #fdfaf0; }</style>\r\n"
         "</head>\r\n"
         "<body bgcolor=\"#fdfaf0\">\r\n"
         "<table width=\"100%\" border=\"0\" cellpadding=\"6\">\r\n"
         "<tr>\r\n"
         "<td><font size=\"4\"><b>The Benchmark</b></font></td>\r\n"
         "</tr>\r\n";
}

// Line 13: a link to next_page at the link place, or none when it is empty.
std::string NavigationLine(int number, int count, const std::string& next_page) {
  std::string line = Padded("<tr><td class=\"nav\" align=\"center\">Page " +
                                std::to_string(number) + " of " +
                                std::to_string(count),
                            kLinkMarkPlace - 2) +
                     "<";
  if (next_page.empty()) return line + "b class=\"end\">Last page</b></td></tr>\r\n";
  line = Padded(line + "a class=\"next\" title=\"Go on to the next page\"",
                kLinkNamePlace - 1 - 6) +
         "href=\"";
  return line + next_page + "\">Next page &gt;&gt;</a></td></tr>\r\n";
}

std::string TextCell(Prose& prose) {
  return "  <td><font face=\"Georgia\" size=\"3\">" +
         prose.Text(900 + prose.Below(600), "<br>\r\n") + "</font></td>\r\n";
}

std::string PictureCell(int page, int row, Prose& prose) {
  std::string start = Padded("  <td align=\"center\" valign=\"middle\"",
                             kPicturePlace - 1 - 16) +
                      "><font size=\"2\">";
  return start + "<img src=\"images/p" + Numbered(page, 4) + "_" +
         Numbered(row, 3) + ".jpg\" width=\"320\" height=\"240\" alt=\"" +
         prose.Text(40, "") + "\"></font></td>\r\n";
}

std::string ChainPage(int index, int count, std::size_t page_bytes) {
  Prose prose(static_cast<std::uint32_t>(index) * 7919u + 17u);
  std::string next = index + 1 < count ? PageName(index + 1) : "";
  std::string page = HeadLines(index + 1, count) +
                     NavigationLine(index + 1, count, next);
  for (int row = 0; page.size() < page_bytes; ++row) {
    page += "<tr>\r\n";
    page += row % 5 == 4 ? PictureCell(index + 1, row, prose) : TextCell(prose);
    page += "</tr>\r\n";
  }
  return page + "</table>\r\n</body>\r\n</html>\r\n";
}

// ---------------------------------------------------------------------------
// The package.

std::string ItemName(int index) { return "c" + Numbered(index + 1, 5); }

std::string PackageFile(int entries) {
  std::string package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" "
      "unique-identifier=\"BookId\">\n"
      "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "    <dc:title>The Benchmark</dc:title>\n"
      "    <dc:creator>Bench Writer</dc:creator>\n"
      "    <dc:identifier id=\"BookId\">leafwright-bench</dc:identifier>\n"
      "  </metadata>\n"
      "  <manifest>\n";
  for (int i = 0; i < entries; ++i) {
    package += "    <item id=\"" + ItemName(i) + "\" href=\"text/" +
               ItemName(i) + ".html\" media-type=\"application/xhtml+xml\"/>\n";
  }
  package += "  </manifest>\n  <spine>\n";
  for (int i = 0; i < entries; ++i) {
    package += "    <itemref idref=\"" + ItemName(i) + "\"/>\n";
  }
  return package + "  </spine>\n</package>\n";
}

std::string ContentDocument(int index, std::size_t document_bytes) {
  Prose prose(static_cast<std::uint32_t>(index) * 104729u + 3u);
  std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
      "<head>\n"
      "<title>Chapter " + std::to_string(index + 1) + "</title>\n"
      "<link href=\"../stylesheet.css\" rel=\"stylesheet\" type=\"text/css\"/>\n"
      "</head>\n"
      "<body>\n"
      "<h3>Chapter " + std::to_string(index + 1) + "</h3>\n";
  while (document.size() < document_bytes) {
    document += "<p>" + prose.Text(150 + prose.Below(550), "") + "</p>\n";
  }
  return document + "</body>\n</html>\n";
}

}  // namespace

WrittenBook WritePageChain(const std::string& folder, int pages,
                           std::size_t page_bytes) {
  WrittenBook book;
  book.folder = folder + "/";
  book.input = book.folder + PageName(0);
  std::filesystem::create_directories(folder);
  for (int i = 0; i < pages; ++i) {
    book.files.push_back(PageName(i));
    book.bytes += WriteSizedFile(book.folder + PageName(i),
                                 ChainPage(i, pages, page_bytes));
  }
  return book;
}

WrittenBook WritePackage(const std::string& folder, int entries,
                         std::size_t document_bytes) {
  WrittenBook book;
  book.folder = folder + "/";
  book.input = book.folder + "book.opf";
  std::filesystem::create_directories(folder + "/text");
  book.files.push_back("book.opf");
  book.bytes += WriteSizedFile(book.input, PackageFile(entries));
  for (int i = 0; i < entries; ++i) {
    std::string name = "text/" + ItemName(i) + ".html";
    book.files.push_back(name);
    book.bytes += WriteSizedFile(book.folder + name,
                                 ContentDocument(i, document_bytes));
  }
  return book;
}

}  // namespace bench
}  // namespace leafwright
