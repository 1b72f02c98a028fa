/*
 * Makes complete books for the tests and takes them apart again. The join helpers write a book
 * through the conversion's own classes, close the file and then return the bytes read back from
 * it, so a test judges the finished file. On the other side, a gumbo tree is flattened into copied
 * facts, embedded bytes are decoded from their URIs, and headless Chromium's dumped DOM is cut
 * down to the report a script left in it. Failures are recorded as non-fatal gtest failures, so a
 * helper still returns a value and the calling test runs on.
 */
#include "tests/complete_book_fixture.h"

#include <gumbo.h>

#include "conversion/book/book_source.h"
#include "conversion/complete/complete_book.h"
#include "conversion/complete/data_uri.h"
#include "conversion/book/epub_archive.h"
#include "conversion/files/text_file.h"

namespace leafwright {
namespace testing {
namespace {

// A missing attribute and an empty one both give "", so callers cannot tell the two apart.
std::string AttributeOf(const GumboElement& element, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
  return attribute == nullptr ? std::string() : attribute->value;
}

void AppendText(const GumboNode& node, std::string* text) {
  if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE) {
    *text += node.v.text.text;
  } else if (node.type == GUMBO_NODE_ELEMENT) {
    const GumboVector& children = node.v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
      AppendText(*static_cast<const GumboNode*>(children.data[i]), text);
    }
  }
}

// Pushes an element before it goes down into its children, which is what gives ElementsOf its
// document order.
void CollectElements(const GumboNode& node, std::vector<ElementFacts>* out) {
  if (node.type != GUMBO_NODE_ELEMENT) return;
  const GumboElement& element = node.v.element;
  ElementFacts facts;
  // Tags that gumbo does not know all share the name "?".
  facts.tag = element.tag == GUMBO_TAG_UNKNOWN
                  ? "?"
                  : gumbo_normalized_tagname(element.tag);
  facts.id = AttributeOf(element, "id");
  facts.href = AttributeOf(element, "href");
  facts.src = AttributeOf(element, "src");
  facts.dir = AttributeOf(element, "dir");
  facts.lang = AttributeOf(element, "lang");
  // Text is gathered for sections alone; doing it for each element would copy the same text again
  // at each level of nesting.
  if (element.tag == GUMBO_TAG_SECTION) AppendText(node, &facts.text);
  out->push_back(facts);
  for (unsigned i = 0; i < element.children.length; ++i) {
    CollectElements(*static_cast<const GumboNode*>(element.children.data[i]), out);
  }
}


}  // namespace

std::string SampleEpubPath() {
  return std::string(LEAFWRIGHT_SOURCE_DIR) + "/examples/lighthouse.epub";
}

const std::vector<std::string>& SampleSpine() {
  static const std::vector<std::string> spine = {
      "OEBPS/contents.xhtml", "OEBPS/text/chapter1.xhtml",
      "OEBPS/text/chapter2.xhtml", "OEBPS/text/chapter3.xhtml"};
  return spine;
}

std::string JoinSampleEpub(const TempDir& dir, const PieceLimits& limits) {
  EpubArchive archive(SampleEpubPath());
  EXPECT_EQ(0, archive.Open());
  BookContext book;
  book.author = "Mira Holt";
  book.title = "The Lighthouse Letters";
  book.output_file_name = dir / "book.html";
  TextFile output(book.output_file_name);
  EXPECT_EQ(0, output.OpenReplace());
  WriteCompleteBook(archive, SampleSpine(), book, output, PackageFacts(), nullptr,
                    limits);
  // The file must be closed before it is read back, so that the returned bytes are those of the
  // finished book.
  output.CloseText();
  return ReadBytes(book.output_file_name);
}

std::string JoinFolderBook(const std::string& root,
                           const std::vector<std::string>& documents,
                           const std::string& output_name,
                           const PieceLimits& limits) {
  FolderBookSource source(root);
  BookContext book;
  book.author = "A";
  book.title = "T";
  // Plain joining of strings: a root of "/tmp/x" without its slash would name "/tmp/xbook.html",
  // beside the folder and not in it.
  book.output_file_name = root + output_name;
  TextFile output(book.output_file_name);
  EXPECT_EQ(0, output.OpenReplace());
  WriteCompleteBook(source, documents, book, output, PackageFacts(), nullptr, limits);
  output.CloseText();
  return ReadBytes(book.output_file_name);
}

// The expected frame is spelled out here and not taken from the writer, apart from the policy row.
// Nothing is added between the parts, so styles and sections must bring their own line ends.
std::string FolderBook(const std::string& styles, const std::string& sections) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n" +
         kContentPolicyRow + "<title>A - T</title>\n" + styles +
         "</head>\n<body>\n<h2 align=center>A</h2>\n<h3 align=center>T</h3>\n" +
         sections + "</body>\n</html>\n";
}

std::string JoinCompletePackage(const std::string& root,
                                const std::string& package_name) {
  ConversionRequest request;
  request.input_file_name = root + package_name;
  request.author = "A";
  request.title = "T";
  request.output_name_chosen = true;
  request.save_dialog_file_name = root + "out.html";
  request.complete = true;
  RecordingReporter reporter;
  // An ASSERT cannot be used in a function that returns a value, so a failed conversion is
  // recorded with its messages and the read below still runs.
  EXPECT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter))
      << ::testing::PrintToString(reporter.messages);
  return ReadBytes(root + "out.html");
}

std::string DumpDom(const std::string& path) {
  std::string chromium;
  for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser",
                                "/usr/bin/google-chrome"}) {
    if (FileExists(candidate)) {
      chromium = candidate;
      break;
    }
  }
  if (chromium.empty()) {
    ADD_FAILURE() << "Chromium is needed (Debian package chromium; make test installs it)";
    return std::string();
  }
  // A fresh profile keeps settings and locks of another Chromium run out of this one.
  TempDir profile;
  ProgramResult result = RunProgram(
      {chromium, "--headless", "--no-sandbox", "--disable-gpu",
       "--no-first-run", "--user-data-dir=" + profile.path(),
       "--virtual-time-budget=5000", "--dump-dom", "file://" + path},
      std::string(), 120);
  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  return result.standard_output;
}

std::string BrowserReportOfFile(const std::string& path) {
  const std::string dom = DumpDom(path);
  std::size_t report = dom.find("id=\"leafwright-report\"");
  if (report == std::string::npos) {
    ADD_FAILURE() << "no report: " << dom.substr(0, 2000);
    return std::string();
  }
  // Steps from the id to the end of its start tag and takes the text up to the next '<'. In
  // id="leafwright-report">ok</p> that is "ok"; a report with elements inside would be cut at the
  // first of them.
  report = dom.find('>', report) + 1;
  return dom.substr(report, dom.find('<', report) - report);
}

std::string BrowserReport(const std::string& html, const std::string& script) {
  TempDir alone;  // nothing but the book: no picture or sheet beside it
  // The policy goes first because it would keep the script from running. The script lands after
  // the closing html tag, where an HTML parser still accepts it.
  WriteBytes(alone / "book.html", WithoutContentPolicy(html) + script);
  std::string report = BrowserReportOfFile(alone / "book.html");
  // Also shows that opening the book left no new file beside it.
  EXPECT_EQ(ListFolder(alone.path()), std::vector<std::string>{"book.html"});
  return report;
}

std::vector<ElementFacts> ElementsOf(const std::string& html) {
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions,
                                                 html.data(), html.size());
  std::vector<ElementFacts> elements;
  CollectElements(*output->root, &elements);
  // The facts hold their own strings, so the tree they were read from can be freed here.
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return elements;
}

std::string WithoutContentPolicy(std::string html) {
  std::size_t at = html.find(kContentPolicyRow);
  if (at != std::string::npos) html.erase(at, kContentPolicyRow.size());
  return html;
}

std::vector<std::string> DataUrisIn(const std::string& book) {
  // The policy row names data: as a source, which the search below would otherwise take for a URI.
  const std::string html = WithoutContentPolicy(book);
  std::vector<std::string> uris;
  for (std::size_t at = html.find("data:"); at != std::string::npos;
       at = html.find("data:", at + 5)) {
    // A URI ends at a quote, a closing parenthesis, a space or a line end. With none of them left,
    // end is npos and substr takes the rest of the text.
    std::size_t end = html.find_first_of("\"') \n", at);
    uris.push_back(html.substr(at, end - at));
  }
  return uris;
}

std::string DecodeDataUri(const std::string& uri) {
  std::size_t comma = uri.find(";base64,");
  if (uri.rfind("data:", 0) != 0 || comma == std::string::npos) {
    ADD_FAILURE() << "not a base64 data: URI: " << uri.substr(0, 60);
    return std::string();
  }
  // 8 is the length of ";base64,". In "data:image/png;base64,iVBORw0KGgo=" the mark is found at
  // 14, so decoding starts at 22.
  std::optional<std::string> bytes = DecodeBase64(uri.substr(comma + 8));
  if (!bytes) ADD_FAILURE() << "not base64: " << uri.substr(0, 60);
  return bytes.value_or(std::string());
}

}  // namespace testing
}  // namespace leafwright
