/*
 * Checks that BookIds hands out ids that stay unique across the documents joined into one page and
 * finds them again by document, and that the FlatKeyTable keeps its values at scale.
 */
#include "conversion/complete/book_ids.h"

#include <gtest/gtest.h>

namespace leafwright {
namespace {

TEST(BookIdsTest, TheFirstKeepsAnIdLaterOnesGetAPrefix) {
  BookIds ids;
  EXPECT_EQ("doc-1", ids.Reserve("doc-1"));
  EXPECT_EQ("fn1", ids.Take(0, "fn1", "doc-1-"));
  EXPECT_EQ("doc-2", ids.Reserve("doc-2"));
  EXPECT_EQ("doc-2-fn1", ids.Take(1, "fn1", "doc-2-"));
  EXPECT_EQ("doc-2-fn1-2", ids.Take(1, "fn1", "doc-2-"));  // twice in one
  EXPECT_EQ("doc-2-doc-2", ids.Take(1, "doc-2", "doc-2-"));
  EXPECT_EQ("doc-1-2", ids.Reserve("doc-1"));
  EXPECT_EQ("", ids.Take(1, "", "doc-2-"));
}

TEST(BookIdsTest, FindsTheIdWrittenForADocumentsFirstElement) {
  BookIds ids;
  ids.Take(0, "fn1", "a-");
  ids.Take(1, "fn1", "b-");
  ids.Take(1, "fn1", "b-");
  ids.Take(2, "fn1", "b-");
  EXPECT_EQ("fn1", ids.Find(0, "fn1", "a-"));
  EXPECT_EQ("b-fn1", ids.Find(1, "fn1", "b-"));
  // Document 2 shares the prefix of document 1, where b-fn1 and b-fn1-2 are already taken, so its
  // element got the suffix 3.
  EXPECT_EQ("b-fn1-3", ids.Find(2, "fn1", "b-"));
  EXPECT_EQ(std::nullopt, ids.Find(3, "fn1", "c-"));
  EXPECT_EQ(std::nullopt, ids.Find(0, "fn2", "a-"));
}

TEST(FlatKeyTableTest, KeepsManyKeysAndTheirValues) {
  FlatKeyTable table;
  for (std::uint64_t key = 1; key <= 100000; ++key) {
    ASSERT_TRUE(table.Insert(key * 7919, static_cast<std::uint32_t>(key % 5)));
  }
  // This is the key of the first round, stored with value 1; the loop below shows that the refused
  // insert left it so.
  EXPECT_FALSE(table.Insert(7919, 4));
  for (std::uint64_t key = 1; key <= 100000; ++key) {
    ASSERT_EQ(key % 5, table.Find(key * 7919));
  }
  EXPECT_EQ(std::nullopt, table.Find(3));
}

}  // namespace
}  // namespace leafwright
