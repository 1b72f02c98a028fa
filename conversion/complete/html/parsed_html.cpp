// gumbo's parse of a text, its tree in memory of its own.

#include "conversion/complete/html/parsed_html.h"

#include <gumbo.h>

#include "conversion/complete/html/parse_memory.h"

namespace leafwright {

// The tree lives in its ParseMemory and goes with it: gumbo's own way of
// freeing a tree recurses once per level of nesting.
struct ParsedHtml::Tree {
  explicit Tree(std::size_t size) : memory(size) {}
  GumboOptions options = kGumboDefaultOptions;
  ParseMemory memory;
  GumboOutput* output = nullptr;
};

ParsedHtml::ParsedHtml(std::string_view html)
    : html_(html), tree_(std::make_unique<Tree>(html.size())) {
  // Parse errors are not recorded: every XHTML document would have some.
  tree_->options.max_errors = 0;
  tree_->memory.Serve(&tree_->options);
  tree_->output =
      gumbo_parse_with_options(&tree_->options, html.data(), html.size());
}

ParsedHtml::~ParsedHtml() = default;

const GumboNode& ParsedHtml::root() const { return *tree_->output->root; }

std::size_t ParsedHtml::tree_bytes() const { return tree_->memory.bytes(); }

}  // namespace leafwright
