// SHA-1 (FIPS 180-4) of a text: the digest that the IDPF font obfuscation
// takes as its key, and what tells style sheets of the same text apart from
// others (a crafted collision would cost far more than making one sheet
// stand for another is worth).

#ifndef LEAFWRIGHT_CONVERSION_BOOK_SHA1_H_
#define LEAFWRIGHT_CONVERSION_BOOK_SHA1_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace leafwright {

using Sha1Digest = std::array<std::uint8_t, 20>;

Sha1Digest Sha1(std::string_view bytes);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_SHA1_H_
