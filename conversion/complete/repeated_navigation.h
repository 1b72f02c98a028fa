// The navigation that the pages of a manual repeat (header and footer bars,
// "Next / Previous / Up" bars, sidebars that hold the whole table of
// contents, search boxes, breadcrumbs), found by what the pages share, so
// that the joined manual holds it once.
//
// Every element of a page's body that links to another page of the manual,
// or holds a form with a text box, is a candidate.  Three things are
// compared between pages:
//
// - its content: the text (white space collapsed) with the pages that its
//   links lead to;
// - its place and shape: the tags and classes on the way from the body
//   down to it, and the tags, classes and short texts inside it (link texts
//   and longer texts counted, not compared), so that a "Next: ... Up: ..."
//   bar matches itself whatever pages it names;
// - its place alone, for elements that hold mostly link text.
//
// A candidate whose content is that of candidates on at least half the
// pages (and at least two) is navigation.  So is one whose place and shape
// repeats that often and that holds little text besides its links, or one
// that holds little text besides its links (or mostly link text) in a place
// where navigation was found so, unless it holds the page's main heading (its
// first heading of the highest rank that is not navigation itself) or most
// of its text; and so is one that links to many pages of the manual (a
// whole table of contents) and holds mostly link text, in a place where
// such lists stand on at least half the pages.
//
// The first page of the reading order keeps its navigation, so the book
// holds it once; from the others it is cut: an element that is navigation
// goes with everything inside it (one whose end tag the page leaves out
// stays, and its insides are looked at instead).
//
// Memory: a few numbers per distinct candidate of the manual, and one
// page's parse tree at a time.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_REPEATED_NAVIGATION_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_REPEATED_NAVIGATION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "conversion/book/book_documents.h"

namespace leafwright {

// Bytes [first, second) of a page.
using ByteRange = std::pair<std::size_t, std::size_t>;

class RepeatedNavigation {
 public:
  // pages: the manual's pages in reading order (root-relative names).
  explicit RepeatedNavigation(const BookDocuments& pages);

  // Learns one page: its name and its text (UTF-8, no byte-order mark).
  // Every page is learnt before Cuts is asked.
  void Learn(std::string_view html, const std::string& name);

  // The ranges of the page's text to cut, in order, not overlapping;
  // nothing for the first page.
  std::vector<ByteRange> Cuts(std::string_view html, const std::string& name);

  // The text with the ranges left out.
  static std::string CutOut(std::string_view html,
                            const std::vector<ByteRange>& cuts);

 private:
  struct Candidate;
  struct PageFacts;

  std::size_t Often() const;
  void FindNavigationPlaces();
  bool IsNavigation(const Candidate& candidate, const PageFacts& page) const;

  std::unordered_set<std::string> names_;
  std::string first_page_;
  std::size_t page_count_ = 0;
  std::size_t many_links_ = 0;  // links that make a list of many pages
  // On how many pages each content, place and shape, and place of a list
  // of many pages was seen.
  std::unordered_map<std::uint64_t, std::uint32_t> contents_;
  std::unordered_map<std::uint64_t, std::uint32_t> shapes_;
  std::unordered_map<std::uint64_t, std::uint32_t> list_places_;
  // The place of each content and shape.
  std::unordered_map<std::uint64_t, std::uint64_t> place_of_content_;
  std::unordered_map<std::uint64_t, std::uint64_t> place_of_shape_;
  std::unordered_set<std::uint64_t> navigation_places_;
  bool places_found_ = false;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_REPEATED_NAVIGATION_H_
