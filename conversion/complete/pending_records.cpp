// The records of what waits for the whole book, in their spools' bytes.

#include "conversion/complete/pending_records.h"

#include <cstring>
#include <string_view>

namespace leafwright {
namespace {

// The view borrows the value's own memory, in the machine's byte order, so the value must outlive
// its use.
std::string_view BytesOf(const void* value, std::size_t size) {
  return std::string_view(static_cast<const char*>(value), size);
}

}  // namespace

// The fixed fields take 8 + 4 + 4 + 4 = 20 bytes, so a value of "ab" makes a record of 22.
// ReadPendingRecord must take them in the same order and widths.
void WritePendingRecord(const PendingRecord& record, Spool* spool) {
  std::uint32_t length = static_cast<std::uint32_t>(record.value.size());
  spool->Write(BytesOf(&record.offset, 8));
  spool->Write(BytesOf(&record.target, 4));
  spool->Write(BytesOf(&record.kind, 4));
  spool->Write(BytesOf(&length, 4));
  spool->Write(record.value);
}

bool ReadPendingRecord(Spool* spool, PendingRecord* record) {
  std::uint32_t length = 0;
  if (!spool->ReadExactly(reinterpret_cast<char*>(&record->offset), 8) ||
      !spool->ReadExactly(reinterpret_cast<char*>(&record->target), 4) ||
      !spool->ReadExactly(reinterpret_cast<char*>(&record->kind), 4) ||
      !spool->ReadExactly(reinterpret_cast<char*>(&length), 4)) {
    return false;
  }
  // Sized first, so that data() has room for length bytes.
  record->value.resize(length);
  return spool->ReadExactly(record->value.data(), length);
}

std::string PackFollowIds(const FollowIds& edit) {
  std::string packed(1, static_cast<char>(edit.form));
  // Each part goes behind its length, so it may hold any byte, even a NUL. UnpackFollowIds relies
  // on this order.
  for (const std::string* part :
       {&edit.attribute, &edit.value, &edit.written, &edit.kept}) {
    std::uint32_t length = static_cast<std::uint32_t>(part->size());
    packed.append(BytesOf(&length, 4));
    packed += *part;
  }
  return packed;
}

FollowIds UnpackFollowIds(const std::string& packed) {
  FollowIds edit;
  edit.form = static_cast<IdReferenceForm>(packed.empty() ? 0 : packed[0]);
  std::size_t at = 1;
  for (std::string* part : {&edit.attribute, &edit.value, &edit.written, &edit.kept}) {
    std::uint32_t length = 0;
    // Stopping here leaves the remaining parts empty and keeps at within packed, past which substr
    // would throw.
    if (at + 4 > packed.size()) break;
    std::memcpy(&length, packed.data() + at, 4);
    at += 4;
    *part = packed.substr(at, length);
    at += length;
  }
  return edit;
}

std::string PackSectionClasses(const SectionClasses& classes) {
  // The first NUL ends the classes, so own must hold none; the numbers after it may. "a b" with
  // one sheet takes 3 + 1 + 4 = 8 bytes.
  std::string packed = classes.own + '\0';
  for (std::uint32_t sheet : classes.sheets) packed.append(BytesOf(&sheet, 4));
  return packed;
}

SectionClasses UnpackSectionClasses(const std::string& packed) {
  SectionClasses classes;
  std::size_t nul = packed.find('\0');
  // Without a NUL, substr takes the whole text.
  classes.own = packed.substr(0, nul);
  if (nul == std::string::npos) return classes;
  for (std::size_t at = nul + 1; at + 4 <= packed.size(); at += 4) {
    std::uint32_t sheet = 0;
    std::memcpy(&sheet, packed.data() + at, 4);
    classes.sheets.push_back(sheet);
  }
  return classes;
}

}  // namespace leafwright
