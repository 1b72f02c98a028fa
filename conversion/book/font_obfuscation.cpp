#include "conversion/book/font_obfuscation.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "conversion/book/sha1.h"

namespace leafwright {
namespace {

constexpr std::size_t kIdpfLength = 1040;
constexpr std::size_t kAdobeLength = 1024;

// White space is dropped before hashing, so an identifier wrapped over lines gives the same key.
// The key is the raw digest, not its hex text.
std::string IdpfKey(const std::string& unique_identifier) {
  std::string text;
  for (char c : unique_identifier) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text += c;
  }
  if (text.empty()) return std::string();
  Sha1Digest digest = Sha1(text);
  return std::string(digest.begin(), digest.end());
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The 16 bytes of the UUID that identifier is (with or without
// "urn:uuid:"); nothing when it is none.
std::optional<std::string> UuidBytes(std::string_view identifier) {
  constexpr std::string_view kUrnPrefix = "urn:uuid:";
  if (identifier.substr(0, kUrnPrefix.size()) == kUrnPrefix) {
    identifier.remove_prefix(kUrnPrefix.size());
  }
  std::string digits;
  for (char c : identifier) {
    if (c != '-') digits += c;
  }
  // Hyphens were dropped wherever they stood, so only the count of 32 digits matters here. Each
  // pair makes one byte: "1f" gives 1 * 16 + 15 = 31.
  if (digits.size() != 32) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    int high = HexValue(digits[i]);
    int low = HexValue(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string AdobeKey(const PackageContents& package) {
  if (std::optional<std::string> key = UuidBytes(package.unique_identifier)) {
    return *key;
  }
  // The other identifiers are tried in order only when the unique one is no UUID.
  for (const std::string& identifier : package.identifiers) {
    if (std::optional<std::string> key = UuidBytes(identifier)) return *key;
  }
  return std::string();
}

}  // namespace

std::string ObfuscationKey(Obfuscation algorithm,
                           const PackageContents& package) {
  return algorithm == Obfuscation::kIdpf ? IdpfKey(package.unique_identifier)
                                         : AdobeKey(package);
}

void ToggleObfuscation(Obfuscation algorithm, std::string_view key,
                       std::string* bytes) {
  // An empty key means none could be made; the bytes stay as they are, and the modulo below never
  // divides by zero.
  if (key.empty()) return;
  std::size_t length = std::min(
      bytes->size(), algorithm == Obfuscation::kIdpf ? kIdpfLength : kAdobeLength);
  // The key repeats along the prefix: 16 bytes fit 64 times into 1024. A shorter font is covered
  // whole.
  for (std::size_t i = 0; i < length; ++i) {
    (*bytes)[i] = static_cast<char>((*bytes)[i] ^ key[i % key.size()]);
  }
}

}  // namespace leafwright
