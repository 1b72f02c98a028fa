// gumbo's parse of one HTML text, with the memory of its tree.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_HTML_PARSED_HTML_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_HTML_PARSED_HTML_H_

#include <cstddef>
#include <memory>
#include <string_view>

struct GumboInternalNode;  // gumbo's GumboNode

namespace leafwright {

// The tree goes with the object.  Parsing asks nothing of the book, so it
// may run on another thread than the planning; the text must outlive the
// object.
class ParsedHtml {
 public:
  explicit ParsedHtml(std::string_view html);
  ~ParsedHtml();
  ParsedHtml(const ParsedHtml&) = delete;
  ParsedHtml& operator=(const ParsedHtml&) = delete;

  std::string_view html() const { return html_; }
  // The bytes its tree takes.
  std::size_t tree_bytes() const;
  // The document node's html element.
  const GumboInternalNode& root() const;

 private:
  struct Tree;

  std::string_view html_;
  std::unique_ptr<Tree> tree_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_HTML_PARSED_HTML_H_
