/*
 * Limits how deep a document's elements nest and how many attributes a tag carries, in one pass
 * over its tags. Tags beyond the nesting limit are dropped but the text between them stays. The
 * result is pieced together from the stretches between omissions, and nothing is returned when
 * nothing had to go.
 */
#include "conversion/complete/html/markup_bounds.h"

#include <algorithm>
#include <unordered_map>

#include "conversion/complete/html/markup_scan.h"

namespace leafwright {

std::optional<std::string> BoundMarkup(std::string_view html,
                                       std::size_t nesting_limit,
                                       std::size_t attribute_limit) {
  OpenElements open;
  std::unordered_map<std::string, std::size_t> left_out;  // by name
  std::optional<std::string> cut;
  std::size_t copied = 0;  // html before this is in *cut already
  // Ranges must come in ascending order, because each call first copies what lies between the
  // previous range and this one.
  auto leave_out = [&](std::size_t begin, std::size_t end) {
    if (!cut) cut.emplace();
    cut->append(html.substr(copied, begin - copied));
    copied = end;
  };
  // Leaves out the attributes of a tag that is kept beyond the limit, up to
  // the tag's own ending: "/>", '>', or nothing at the text's end.
  auto leave_out_excess = [&](const MarkupTag& tag) {
    if (tag.excess_begin == std::string_view::npos) return;
    std::size_t ending = tag.end;
    if (html[ending - 1] == '>') ending -= tag.self_closed ? 2 : 1;
    // The maximum keeps the range from ending before it begins, which would move copied back and
    // repeat bytes.
    leave_out(tag.excess_begin, std::max(ending, tag.excess_begin));
  };
  MarkupTag tag;
  std::size_t at = 0;
  while (NextMarkupTag(html, at, attribute_limit, &tag)) {
    at = tag.end;
    if (tag.closing) {
      // An end tag goes to a dropped start tag of its name first, so it cannot close a kept
      // element early. With a limit of 1, "<b><b>x</b></b>" loses the second <b> and the first
      // </b>, leaving "<b>x</b>".
      auto found = left_out.find(tag.name);
      if (found != left_out.end() && found->second > 0) {
        --found->second;
        leave_out(tag.begin, tag.end);
        continue;
      }
      open.Close(tag.name);
      leave_out_excess(tag);
      continue;
    }
    open.BreakOutFor(tag.name);
    ElementKind kind = KindOfElement(tag.name);
    bool counted = OpensElement(tag, open);
    if (counted && open.depth() >= nesting_limit) {
      ++left_out[tag.name];
      leave_out(tag.begin, tag.end);
      continue;
    }
    if (counted) open.Open(tag.name);
    leave_out_excess(tag);
    // Resumes after the raw text, so that what looks like a tag inside a script is neither counted
    // nor cut.
    if (kind == ElementKind::kRawText) at = RawTextEnd(html, at, tag.name);
  }
  if (cut) cut->append(html.substr(copied));
  return cut;
}

}  // namespace leafwright
