// SHA-1 as FIPS 180-4 sets it out: the message padded to whole 64-byte
// blocks, each block stirred through 80 rounds into five 32-bit words.

#include "conversion/book/sha1.h"

#include <cstddef>
#include <string>

namespace leafwright {
namespace {

// bits must lie from 1 to 31, since shifting a 32-bit value by 32 is undefined; the calls here
// pass 1, 5 and 30.
std::uint32_t RotateLeft(std::uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

// Reads exactly 64 bytes at block and updates state in place, so blocks must be given in message
// order.
void AddBlock(const unsigned char* block, std::uint32_t state[5]) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    // Each byte is widened before its shift, as a byte of 0x80 or more moved up 24 places would
    // not fit a signed int.
    w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
           static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<std::uint32_t>(block[4 * i + 2]) << 8 |
           static_cast<std::uint32_t>(block[4 * i + 3]);
  }
  for (int i = 16; i < 80; ++i) {
    w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3],
                e = state[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    // Taken before the words move down, because it needs the old a and e.
    std::uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

Sha1Digest Sha1(std::string_view bytes) {
  std::uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                            0xC3D2E1F0};
  // For 150 bytes whole is 128, and the other 22 go to the tail.
  std::size_t whole = bytes.size() - bytes.size() % 64;
  for (std::size_t at = 0; at < whole; at += 64) {
    AddBlock(reinterpret_cast<const unsigned char*>(bytes.data() + at), state);
  }
  // The last bytes, a 1 bit, zeros, and the length in bits, big-endian.
  std::string tail(bytes.substr(whole));
  tail += '\x80';
  while (tail.size() % 64 != 56) tail += '\0';
  std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int shift = 56; shift >= 0; shift -= 8) {
    tail += static_cast<char>((bits >> shift) & 0xFF);
  }
  // A remainder of up to 55 bytes gives one block; 56 to 63 leave no room for the length and give
  // two.
  for (std::size_t at = 0; at < tail.size(); at += 64) {
    AddBlock(reinterpret_cast<const unsigned char*>(tail.data() + at), state);
  }
  Sha1Digest digest;
  for (int i = 0; i < 20; ++i) {
    // Big-endian again: byte 5 is state[1] shifted right by 16.
    digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
  }
  return digest;
}

}  // namespace leafwright
