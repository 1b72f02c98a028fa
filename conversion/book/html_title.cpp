/*
 * Parses HTML with gumbo, finds the first title element in the tree and joins the text of its
 * direct children. The tree belongs to the parser's output, so that text is copied into a string
 * before the output is destroyed. A page without a usable title takes the same path with the
 * string left empty.
 */
#include "conversion/book/html_title.h"

#include <gumbo.h>

#include <vector>

#include "conversion/book/html_text.h"

namespace leafwright {
namespace {

// The first <title> element in document order; null when there is none.
// The tree is walked without recursion, however deep it is.
const GumboElement* FirstTitle(const GumboNode* root) {
  std::vector<const GumboNode*> waiting = {root};
  while (!waiting.empty()) {
    const GumboNode* node = waiting.back();
    waiting.pop_back();
    const GumboVector* children = nullptr;
    if (node->type == GUMBO_NODE_DOCUMENT) {
      children = &node->v.document.children;
    } else if (node->type == GUMBO_NODE_ELEMENT ||
               node->type == GUMBO_NODE_TEMPLATE) {
      // SVG has a title element too; the namespace test passes over it, so a drawing's label is
      // not taken for the page's title.
      if (node->v.element.tag == GUMBO_TAG_TITLE &&
          node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
        return &node->v.element;
      }
      children = &node->v.element.children;
    }
    if (children == nullptr) continue;
    // Pushed last to first, so that the first child is popped first and the walk keeps document
    // order.
    for (unsigned int i = children->length; i > 0; --i) {
      waiting.push_back(static_cast<const GumboNode*>(children->data[i - 1]));
    }
  }
  return nullptr;
}

}  // namespace

std::string HtmlTitle(std::string_view html) {
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions,
                                                 html.data(), html.size());
  std::string text;
  const GumboElement* title = FirstTitle(output->document);
  if (title != nullptr && title->original_end_tag.length > 0) {
    for (unsigned int i = 0; i < title->children.length; ++i) {
      const auto* child = static_cast<const GumboNode*>(title->children.data[i]);
      if (child->type == GUMBO_NODE_TEXT ||
          child->type == GUMBO_NODE_WHITESPACE) {
        text += child->v.text.text;
      }
    }
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return CollapsedSpaces(text);
}

}  // namespace leafwright
