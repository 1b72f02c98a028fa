// Where gumbo's nodes and attributes stand, and how HTML spells lists.

#include "conversion/complete/html/gumbo_nodes.h"

#include <algorithm>

namespace leafwright {

// An element's or attribute's place in the document's bytes.
std::size_t OffsetOf(const char* at, std::string_view html) {
  return static_cast<std::size_t>(at - html.data());
}

bool IsHtmlElement(const GumboElement& element, GumboTag tag) {
  return element.tag_namespace == GUMBO_NAMESPACE_HTML && element.tag == tag;
}

const GumboAttribute* Attribute(const GumboElement& element, const char* name) {
  return gumbo_get_attribute(&element.attributes, name);
}

std::string_view AttributeValue(const GumboElement& element, const char* name) {
  const GumboAttribute* attribute = Attribute(element, name);
  return attribute == nullptr ? std::string_view() : attribute->value;
}

// The bytes of an attribute from its name to the end of its value.
void AttributeSpan(const GumboAttribute& attribute, std::string_view html,
                   std::size_t* begin, std::size_t* end) {
  *begin = OffsetOf(attribute.original_name.data, html);
  const GumboStringPiece& value = attribute.original_value;
  *end = value.length > 0
             ? OffsetOf(value.data, html) + value.length
             : *begin + attribute.original_name.length;
}

std::string OriginalName(const GumboAttribute& attribute) {
  return std::string(attribute.original_name.data,
                     attribute.original_name.length);
}

bool IsHtmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// True when the space-separated list holds token, without regard to case.
bool ContainsToken(std::string_view list, std::string_view token) {
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && IsHtmlSpace(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !IsHtmlSpace(list[end])) ++end;
    std::string_view word = list.substr(at, end - at);
    if (word.size() == token.size() &&
        std::equal(word.begin(), word.end(), token.begin(), [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
        })) {
      return true;
    }
    at = end;
  }
  return false;
}

// True when the html holds a start tag named name (lower case), in any case.
bool HoldsStartTag(std::string_view html, std::string_view name) {
  for (std::size_t at = html.find('<'); at != std::string_view::npos;
       at = html.find('<', at + 1)) {
    std::size_t after = at + 1 + name.size();
    if (after >= html.size()) return false;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      char c = html[at + 1 + i];
      same = (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == name[i];
    }
    char next = html[after];
    if (same && (IsHtmlSpace(next) || next == '/' || next == '>')) return true;
  }
  return false;
}

const GumboNode* ChildElement(const GumboNode& parent, GumboTag tag) {
  const GumboVector& children = parent.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag) {
      return child;
    }
  }
  return nullptr;
}

// Where a node's own bytes start, or npos for a node that gumbo made up.
std::size_t NodeStart(const GumboNode& node, std::string_view html) {
  if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE) {
    const GumboElement& element = node.v.element;
    if (element.original_tag.length > 0) {
      return OffsetOf(element.original_tag.data, html);
    }
    for (unsigned i = 0; i < element.children.length; ++i) {
      std::size_t start =
          NodeStart(*static_cast<const GumboNode*>(element.children.data[i]), html);
      if (start != std::string_view::npos) return start;
    }
    return std::string_view::npos;
  }
  if (node.type == GUMBO_NODE_DOCUMENT) return std::string_view::npos;
  return node.v.text.original_text.length > 0
             ? OffsetOf(node.v.text.original_text.data, html)
             : std::string_view::npos;
}

}  // namespace leafwright
