// What waits for the whole book comes back from its spool as it was
// written: every kind of record, with values that hold any byte.

#include "conversion/complete/pending_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace leafwright {
namespace {

TEST(PendingRecordsTest, RecordsComeBackInTheirOrder) {
  testing::TempDir dir;
  // The length is given because a plain literal would end at the zero byte and leave just "a".
  const std::string with_nul("a\0b", 3);
  // Between them the records hold an offset past 32 bits, a zero byte, a value longer than 65535
  // bytes and, last, an empty value that must not pass for the end of the spool.
  const std::vector<PendingRecord> written = {
      {12, 3, PendingRecord::kLink, "fragment"},
      {(1ull << 40) + 5, 0, PendingRecord::kSectionClass, with_nul},
      {99, 7, PendingRecord::kFollowIds, std::string(70000, 'v')},
      {100, 1, PendingRecord::kLink, ""},
  };
  Spool spool(dir.path());
  for (const PendingRecord& record : written) WritePendingRecord(record, &spool);
  spool.Rewind();
  // Reused for every read, so the last, empty value must replace the 70000 bytes read just before
  // it.
  PendingRecord read;
  for (const PendingRecord& record : written) {
    ASSERT_TRUE(ReadPendingRecord(&spool, &read));
    EXPECT_EQ(record.offset, read.offset);
    EXPECT_EQ(record.target, read.target);
    EXPECT_EQ(record.kind, read.kind);
    EXPECT_EQ(record.value, read.value);
  }
  EXPECT_FALSE(ReadPendingRecord(&spool, &read));
}

TEST(PendingRecordsTest, AFollowIdsEditAndASectionsClassesComeBackWhole) {
  FollowIds edit{"aria-labelledby", IdReferenceForm::kList,
                 std::string("a\0 c", 4), "a  c", " aria-labelledby='a  c'"};
  FollowIds back = UnpackFollowIds(PackFollowIds(edit));
  EXPECT_EQ(edit.attribute, back.attribute);
  EXPECT_EQ(edit.form, back.form);
  EXPECT_EQ(edit.value, back.value);
  EXPECT_EQ(edit.written, back.written);
  EXPECT_EQ(edit.kept, back.kept);

  SectionClasses classes{"intro wide", {0, 7, 4000000000u}};
  // 4000000000 lies above 2147483647, so the top bit of a 32-bit number must survive the packing.
  SectionClasses classes_back = UnpackSectionClasses(PackSectionClasses(classes));
  EXPECT_EQ(classes.own, classes_back.own);
  EXPECT_EQ(classes.sheets, classes_back.sheets);
  // An empty list has to come back empty, not as one sheet numbered 0.
  EXPECT_TRUE(UnpackSectionClasses(PackSectionClasses({"", {}})).sheets.empty());
}

}  // namespace
}  // namespace leafwright
