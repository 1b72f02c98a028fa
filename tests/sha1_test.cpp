/*
 * Compares SHA-1 digests, written as lowercase hex, with known values for inputs from empty to a
 * million bytes.
 */
#include "conversion/book/sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace leafwright {
namespace {

std::string Hex(const Sha1Digest& digest) {
  std::string hex;
  // Two hex digits and the terminating NUL that snprintf writes.
  char pair[3];
  for (std::uint8_t byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

// The examples that FIPS 180 publishes, and block edges around them.
TEST(Sha1Test, GivesThePublishedDigests) {
  EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", Hex(Sha1("")));
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Hex(Sha1("abc")));
  EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1",
            Hex(Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")));
  EXPECT_EQ("34aa973cd4c4daa4f61eeb2bdbad27316534016f",
            Hex(Sha1(std::string(1000000, 'a'))));
  // 64 bytes fill a block, so the padding needs a second one; the 55 below are the most that fit
  // one block with it (55 + 1 + 8 = 64).
  EXPECT_EQ("0098ba824b5c16427bd7a1122a5a442a25ec644d",
            Hex(Sha1(std::string(64, 'a'))));
  EXPECT_EQ("c1c8bbdc22796e28c0e15163d20899b65621d65a",
            Hex(Sha1(std::string(55, 'a'))));
}

}  // namespace
}  // namespace leafwright
