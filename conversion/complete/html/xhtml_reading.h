// XHTML documents read as XHTML.
//
// An XHTML document may close any element in its start tag: `<title/>`,
// `<script src="x.js"/>`, `<iframe/>`, `<a id="p1"/>`.  Read the HTML way
// (as gumbo reads), the "/" is ignored and the element stays open, so a
// `<title/>` in the head makes the whole rest of the document its text.
//
// CloseSelfClosedElements gives such a document with an end tag written
// right after each self-closed start tag of an element that HTML does not
// close by itself (`<title/></title>`), which reads the same as XML and as
// HTML.  It is done only for a document that expat reads as well-formed XML
// (as UTF-8), so a document that is not XML stays as it is and is read as
// HTML.  Since the changed text is the one parsed and written, every place
// that the parse gives is a place in it.
//
// Most documents have no such element: a quick look for "/>" after a
// non-void element's name spares them the XML parse.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_HTML_XHTML_READING_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_HTML_XHTML_READING_H_

#include <gumbo.h>

#include <optional>
#include <string>
#include <string_view>

namespace leafwright {

// HTML elements that never have content, so a "/>" closes them anyway.
bool IsVoidElement(GumboTag tag);

// True when the document's name says it is XHTML (.xhtml, .xht).
bool IsXhtmlName(std::string_view name);

// True when the text says it is XHTML, whatever its name: it starts with
// an XML declaration, or its <html> start tag declares the XHTML namespace.
bool IsXhtmlText(std::string_view text);

// The document with its self-closed non-void elements closed, or nothing
// when it has none or is not well-formed XML.
std::optional<std::string> CloseSelfClosedElements(std::string_view document);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_HTML_XHTML_READING_H_
