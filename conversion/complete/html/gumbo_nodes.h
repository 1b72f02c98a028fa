// Small questions asked of gumbo's tree: where an element, an attribute or a
// node stands in the document's bytes, an element's attributes and children
// by name, and the HTML spellings that the planning of a section reads
// (spaces, token lists, a start tag anywhere in a text).

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_HTML_GUMBO_NODES_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_HTML_GUMBO_NODES_H_

#include <gumbo.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace leafwright {

// An element's or attribute's place in the document's bytes.
std::size_t OffsetOf(const char* at, std::string_view html);

bool IsHtmlElement(const GumboElement& element, GumboTag tag);

// The element's attribute `name`, or nullptr.
const GumboAttribute* Attribute(const GumboElement& element, const char* name);

// Its decoded value; empty when the element has no such attribute.
std::string_view AttributeValue(const GumboElement& element, const char* name);

// The bytes of an attribute from its name to the end of its value.
void AttributeSpan(const GumboAttribute& attribute, std::string_view html,
                   std::size_t* begin, std::size_t* end);

// The attribute's name as the document writes it.
std::string OriginalName(const GumboAttribute& attribute);

bool IsHtmlSpace(char c);

// True when the space-separated list holds token, without regard to case.
bool ContainsToken(std::string_view list, std::string_view token);

// True when the html holds a start tag named name (lower case), in any case.
bool HoldsStartTag(std::string_view html, std::string_view name);

// The first child element of parent with the tag, or nullptr.
const GumboNode* ChildElement(const GumboNode& parent, GumboTag tag);

// Where a node's own bytes start, or npos for a node that gumbo made up.
std::size_t NodeStart(const GumboNode& node, std::string_view html);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_HTML_GUMBO_NODES_H_
