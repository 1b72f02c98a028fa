// Zip archives written by the tests themselves, with libzip.

#ifndef LEAFWRIGHT_TESTS_ZIP_FIXTURE_H_
#define LEAFWRIGHT_TESTS_ZIP_FIXTURE_H_

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace leafwright {
namespace testing {

using ZipMembers = std::vector<std::pair<std::string, std::string>>;

// Writes a zip archive at path, its members deflated, in the given order.
inline void WriteZip(const std::string& path, const ZipMembers& members) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(nullptr, archive) << error;
  for (const auto& [name, bytes] : members) {
    zip_source_t* source =
        zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_NE(nullptr, source);
    zip_int64_t index =
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             ZIP_CM_DEFLATE, 9);
  }
  ASSERT_EQ(0, zip_close(archive));
}

// META-INF/container.xml naming the package at package_path.
inline std::string ContainerXml(const std::string& package_path) {
  return "<?xml version=\"1.0\"?>\n"
         "<container version=\"1.0\" "
         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
         "<rootfiles>\n<rootfile full-path=\"" + package_path +
         "\" media-type=\"application/oebps-package+xml\"/>\n"
         "</rootfiles></container>\n";
}

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_ZIP_FIXTURE_H_
