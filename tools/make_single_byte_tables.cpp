// Writes conversion/files/single_byte_tables.inc: for every single-byte
// encoding label that browsers read (and the DOS code pages), what glibc's
// iconv turns each byte into, so that the Windows build converts those
// encodings to the same UTF-8 as the Linux build.
//
//   g++ -std=c++17 -o /tmp/make_tables tools/make_single_byte_tables.cpp &&
//     /tmp/make_tables > conversion/files/single_byte_tables.inc

#include <iconv.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kLabels[] = {
    "866", "cp866", "csibm866", "ibm866",
    "csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592",
    "iso_8859-2", "iso_8859-2:1987", "l2", "latin2",
    "csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593",
    "iso_8859-3", "iso_8859-3:1988", "l3", "latin3",
    "csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594",
    "iso_8859-4", "iso_8859-4:1988", "l4", "latin4",
    "csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5",
    "iso88595", "iso_8859-5", "iso_8859-5:1988",
    "arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic",
    "ecma-114", "iso-8859-6", "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127",
    "iso8859-6", "iso88596", "iso_8859-6", "iso_8859-6:1987",
    "csisolatingreek", "ecma-118", "elot_928", "greek", "greek8",
    "iso-8859-7", "iso-ir-126", "iso8859-7", "iso88597", "iso_8859-7",
    "iso_8859-7:1987", "sun_eu_greek",
    "csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e",
    "iso-ir-138", "iso8859-8", "iso88598", "iso_8859-8", "iso_8859-8:1988",
    "visual", "csiso88598i", "iso-8859-8-i", "logical",
    "csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910",
    "l6", "latin6",
    "iso-8859-13", "iso8859-13", "iso885913",
    "iso-8859-14", "iso8859-14", "iso885914",
    "csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15",
    "l9", "iso-8859-16",
    "cskoi8r", "koi", "koi8", "koi8-r", "koi8_r", "koi8-ru", "koi8-u",
    "csmacintosh", "mac", "macintosh", "x-mac-roman",
    "x-mac-cyrillic", "x-mac-ukrainian", "maccyrillic",
    "dos-874", "windows-874",
    "cp1250", "windows-1250", "x-cp1250", "cp1251", "windows-1251",
    "x-cp1251", "cp1252", "windows-1252", "cp1253", "windows-1253",
    "x-cp1253", "cp1254", "windows-1254", "x-cp1254", "cp1255",
    "windows-1255", "x-cp1255", "cp1256", "windows-1256", "x-cp1256",
    "cp1257", "windows-1257", "x-cp1257", "cp1258", "windows-1258",
    "x-cp1258",
    "cp437", "ibm437", "cp850", "ibm850", "cp852", "ibm852", "cp855",
    "ibm855", "cp857", "ibm857", "cp860", "cp861", "cp862", "cp863", "cp864",
    "cp865", "cp869",
};

// What iconv makes of one byte: its code point, or 0xFFFF when it cannot
// map it; false when the encoding is not a single-byte one.
bool Table(const std::string& name, std::vector<unsigned>* table) {
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  for (int byte = 0; byte < 256; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[16];
    char* in_at = in;
    char* out_at = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t result = iconv(cd, &in_at, &in_left, &out_at, &out_left);
    size_t produced = sizeof out - out_left;
    if (result == static_cast<size_t>(-1) || produced != 4) {
      if (in_left == 1 && result == static_cast<size_t>(-1) && byte < 0x80) {
        iconv_close(cd);
        return false;  // not ASCII-compatible in the way we need
      }
      table->push_back(0xFFFF);
    } else {
      table->push_back(out[0] | out[1] << 8 | out[2] << 16 |
                       static_cast<unsigned>(out[3]) << 24);
    }
  }
  iconv_close(cd);
  return true;
}

}  // namespace

int main() {
  std::vector<std::vector<unsigned>> tables;
  std::map<std::string, size_t> labels;
  for (const char* label : kLabels) {
    std::string name = label;
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    std::vector<unsigned> table;
    if (!Table(name, &table)) continue;
    size_t index = 0;
    while (index < tables.size() && tables[index] != table) ++index;
    if (index == tables.size()) tables.push_back(table);
    labels[name] = index;
  }
  std::printf("// Made by tools/make_single_byte_tables.cpp from glibc's iconv; "
              "do not edit.\n// 0xFFFF: a byte that the encoding cannot map.\n\n");
  std::printf("constexpr char16_t kSingleByteTables[][256] = {\n");
  for (const auto& table : tables) {
    std::printf("  {");
    for (size_t i = 0; i < 256; ++i) {
      std::printf("%s0x%04X", i % 8 == 0 ? "\n    " : " ", table[i]);
      if (i + 1 < 256) std::printf(",");
    }
    std::printf("},\n");
  }
  std::printf("};\n\nconstexpr SingleByteLabel kSingleByteLabels[] = {\n");
  for (const auto& [name, index] : labels) {
    std::printf("  {\"%s\", %zu},\n", name.c_str(), index);
  }
  std::printf("};\n");
}
