// What waits for the whole book while the complete book's sections are
// spooled: a link to a later document, a section's class (known only when
// every section has been seen), and an attribute that names ids its
// document defines further on.  Each is a record that goes at an offset of
// the sections' spool; the records are kept in spools of their own, in the
// sections' order, so that a book of many links needs no more memory than
// one of few.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_PENDING_RECORDS_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_PENDING_RECORDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/complete/section_edits.h"
#include "conversion/files/spool.h"

namespace leafwright {

struct PendingRecord {
  enum Kind : std::uint32_t {
    kLink = 0,          // target: the document; value: the fragment
    kSectionClass = 1,  // target: the section; value: PackSectionClasses
    kFollowIds = 2,     // target: the document; value: PackFollowIds
  };
  std::uint64_t offset = 0;  // in the sections' spool
  std::uint32_t target = 0;
  std::uint32_t kind = kLink;
  std::string value;
};

void WritePendingRecord(const PendingRecord& record, Spool* spool);
// The next record of the spool; false at its end.
bool ReadPendingRecord(Spool* spool, PendingRecord* record);

// A FollowIds edit as a record's value, and back.
std::string PackFollowIds(const FollowIds& edit);
FollowIds UnpackFollowIds(const std::string& packed);

// A section's own classes and the numbers of the style sheets it uses, as a
// record's value, and back.
struct SectionClasses {
  std::string own;
  std::vector<std::uint32_t> sheets;
};
std::string PackSectionClasses(const SectionClasses& classes);
SectionClasses UnpackSectionClasses(const std::string& packed);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_PENDING_RECORDS_H_
