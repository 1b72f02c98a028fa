// What the package and body copier tests share: a package book written into a
// temporary folder, its conversion through the driver, and the joined book's
// fixed header and footer spelled out byte for byte.

#ifndef LEAFWRIGHT_TESTS_PACKAGE_FIXTURE_H_
#define LEAFWRIGHT_TESTS_PACKAGE_FIXTURE_H_

#include <string>
#include <vector>

#include "conversion/driver.h"
#include "tests/test_support.h"

namespace leafwright {
namespace testing {

inline const std::string kAuthor = "Ann Author";
inline const std::string kTitle = "A Tale";
inline const std::string kPackageName = "book.opf";
// The default output name for kAuthor and kTitle.
inline const std::string kOutputName = "Ann Author - A Tale.html";

inline std::string PackageHeader(const std::string& author,
                                 const std::string& title) {
  return "<!DOCTYPE html PUBLIC \"+//ISBN 0-9673008-1-9//DTD OEB 1.0.1 "
         "Document//EN\" \"http://openebook.org/dtds/oeb-1.0.1/oebdoc101.dtd\">"
         "\n\r"
         "<html>\n"
         "<head>\n"
         "<title>" + (author.empty() ? title : author + " - " + title) +
         "</title>\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=UTF-8\" />\n"
         "<link href=\"stylesheet.css\" type=\"text/css\" rel=\"stylesheet\" "
         "/>\n"
         "</head>\n\r"
         "<body>\n" +
         (author.empty() ? "" : "<h2 align=center>" + author + "</h2>\n") +
         "<h3 align=center>" + title + "</h3>\n"
         "<br><br><p>";
}

// The whole joined book for kAuthor and kTitle around the given bodies.
inline std::string JoinedPackage(const std::string& bodies) {
  return PackageHeader(kAuthor, kTitle) + bodies + "\n</body>\n</html>";
}

// The request that Convert gives when the user selects dir / kPackageName,
// keeps the default output name and types kAuthor and kTitle.
inline ConversionRequest PackageRequest(const TempDir& dir) {
  ConversionRequest request;
  request.input_file_name = dir / kPackageName;
  request.author = kAuthor;
  request.title = kTitle;
  return request;
}

// Converts the package dir / kPackageName as PackageRequest asks, expects
// the conversion to succeed and leave no temporary copy, and returns the
// joined book.
inline std::string JoinPackage(const TempDir& dir) {
  RecordingReporter reporter;
  EXPECT_EQ(ConvertBook(PackageRequest(dir), reporter),
            ConversionOutcome::kSucceeded);
  EXPECT_EQ(reporter.messages,
            std::vector<std::string>{"Successfully make file " +
                                     (dir / kOutputName)});
  EXPECT_FALSE(FileExists(dir / "tmp.lfw"));
  return ReadBytes(dir / kOutputName);
}

// Names a case of a table by its name field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// A package whose spine lists one item, "doc", of file "doc.html".
inline const std::string kOneDocumentPackage =
    "<?xml version=\"1.0\"?>\n"
    "<package unique-identifier=\"id\">\n"
    "<manifest>\n"
    "<item id=\"doc\" href=\"doc.html\" media-type=\"text/x-oeb1-document\"/>\n"
    "</manifest>\n"
    "<spine>\n"
    "<itemref idref=\"doc\"/>\n"
    "</spine>\n"
    "</package>\n";

// A package whose spine names text/ch.html three times, by items whose
// hrefs differ in their fragments and spellings, with text/b.html between.
inline const std::string kThreeTimesOnePackage =
    "<?xml version=\"1.0\"?>\n"
    "<package><manifest>\n"
    "<item id=\"c1\" href=\"text/ch.html#o1\"/>\n"
    "<item id=\"b\" href=\"text/b.html\"/>\n"
    "<item id=\"c2\" href=\"text/c%68.html?x=1#o2\"/>\n"
    "<item id=\"c3\" href=\"text/../text/./ch.html#o3\"/>\n"
    "</manifest><spine>\n"
    "<itemref idref=\"c1\"/><itemref idref=\"b\"/><itemref idref=\"c2\"/>"
    "<itemref idref=\"c3\"/><itemref idref=\"c1\"/>\n"
    "</spine></package>\n";

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_PACKAGE_FIXTURE_H_
