#include "conversion/book_ids.h"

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
  EXPECT_EQ("fn1", ids.Find(0, "fn1"));
  EXPECT_EQ("b-fn1", ids.Find(1, "fn1"));
  EXPECT_EQ(std::nullopt, ids.Find(2, "fn1"));
  EXPECT_EQ(std::nullopt, ids.Find(0, "fn2"));
}

}  // namespace
}  // namespace leafwright
