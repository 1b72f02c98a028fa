// CHM files for the tests, compiled by a real CHM compiler (chmcmd, Free
// Pascal's) from small projects that the tests write: a .hhp project, an
// .hhc table of contents and the pages.

#ifndef LEAFWRIGHT_TESTS_CHM_FIXTURE_H_
#define LEAFWRIGHT_TESTS_CHM_FIXTURE_H_

#include <string>
#include <utility>
#include <vector>

#include "tests/test_support.h"

namespace leafwright {
namespace testing {

struct ChmProject {
  // Lines of the project's [OPTIONS] besides the compiled file and the
  // contents file ("Title=A Book\n", "Language=0x419 Russian\n").
  std::string options;
  // The .hhc (toc.hhc), or empty for a CHM without one.
  std::string contents;
  // The files of the project, each listed under [FILES]: name, bytes.
  std::vector<std::pair<std::string, std::string>> files;
};

// Compiles the project in a folder of dir and puts the CHM at dir / name;
// returns its path.  Fails the test when chmcmd does not make it.
std::string CompileChm(const TempDir& dir, const ChmProject& project,
                       const std::string& name = "book.chm");

// One entry of an .hhc: an <LI> with its sitemap object.
std::string HhcEntry(const std::string& name, const std::string& local);
// A list of entries, as a .hhc nests them.
std::string HhcList(const std::string& entries);
// A whole .hhc around the outermost list.
std::string Hhc(const std::string& list);

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_CHM_FIXTURE_H_
