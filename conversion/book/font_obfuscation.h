// The two ways EPUBs obfuscate their fonts, and their keys.
//
// - IDPF (algorithm "http://www.idpf.org/2008/embedding"): the key is the
//   SHA-1 digest of the package's unique identifier with its white space
//   (space, tab, CR, LF) removed; the first 1040 bytes of the font are
//   XORed with the key's 20 bytes over and over.
// - Adobe ("http://ns.adobe.com/pdf/enc#RC"): the key is the 16 bytes of
//   the book's UUID, its hexadecimal digits read after "urn:uuid:" and the
//   '-'s are removed; the first 1024 bytes are XORed with them over and
//   over.  The unique identifier gives the UUID, else the first identifier
//   of the package that is one.
//
// XOR undoes itself: the same call obfuscates and de-obfuscates.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_FONT_OBFUSCATION_H_
#define LEAFWRIGHT_CONVERSION_BOOK_FONT_OBFUSCATION_H_

#include <string>
#include <string_view>

#include "conversion/book/package_reader.h"

namespace leafwright {

enum class Obfuscation { kIdpf, kAdobe };

inline constexpr std::string_view kIdpfObfuscationAlgorithm =
    "http://www.idpf.org/2008/embedding";
inline constexpr std::string_view kAdobeObfuscationAlgorithm =
    "http://ns.adobe.com/pdf/enc#RC";

// The key of the algorithm for the package; empty when the package gives
// none (no unique identifier; for Adobe, no identifier that is a UUID).
std::string ObfuscationKey(Obfuscation algorithm,
                           const PackageContents& package);

// XORs the first bytes that the algorithm covers with key (not empty).
void ToggleObfuscation(Obfuscation algorithm, std::string_view key,
                       std::string* bytes);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_FONT_OBFUSCATION_H_
