/*
 * Builds real CHM files for the tests by writing a help project to disk and running chmcmd on it.
 * CompileChm lays out the pages, the contents file and book.hhp in a folder of their own, then
 * moves the result up into the test's folder. HhcEntry, HhcList and Hhc are nested in each other
 * to make the contents text.
 */
#include "tests/chm_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace leafwright {
namespace testing {
namespace {

// chmcmd as the PATH finds it.
std::string ChmCompiler() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t at = 0;
  // With "/a:/b" the search tries /a/chmcmd, then takes the end of the string as the last colon
  // and tries /b/chmcmd; at is then 6, past the size of 5, and the loop ends.
  while (at <= folders.size()) {
    std::size_t colon = folders.find(':', at);
    if (colon == std::string::npos) colon = folders.size();
    std::string candidate = folders.substr(at, colon - at) + "/chmcmd";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = colon + 1;
  }
  return "/usr/bin/chmcmd";
}

}  // namespace

std::string CompileChm(const TempDir& dir, const ChmProject& project,
                       const std::string& name) {
  std::string folder = dir / ("project-" + name + "/");
  std::string hhp = "[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=" +
                    name + "\n";
  if (!project.contents.empty()) {
    hhp += "Contents file=toc.hhc\n";
    WriteBytes(folder + "toc.hhc", project.contents);
  }
  // The options must come before [FILES], as they belong to the [OPTIONS] section begun above.
  hhp += project.options + "\n[FILES]\n";
  for (const auto& file : project.files) {
    WriteBytes(folder + file.first, file.second);
    hhp += file.first + "\n";
  }
  WriteBytes(folder + "book.hhp", hhp);
  ProgramResult result =
      RunProgram({ChmCompiler(), "--no-html-scan", "book.hhp"}, folder);
  EXPECT_EQ(0, result.exit_status) << result.standard_output << result.standard_error;
  std::string chm = dir / name;
  // The compiled file is named without a folder, so it is made inside the project's folder and has
  // to be moved.
  EXPECT_EQ(0, std::rename((folder + name).c_str(), chm.c_str()))
      << "chmcmd made no " << name << ": " << result.standard_output;
  return chm;
}

std::string HhcEntry(const std::string& name, const std::string& local) {
  return "<LI> <OBJECT type=\"text/sitemap\">\n"
         "\t<param name=\"Name\" value=\"" + name + "\">\n"
         "\t<param name=\"Local\" value=\"" + local + "\">\n"
         "\t</OBJECT>\n";
}

std::string HhcList(const std::string& entries) {
  return "<UL>\n" + entries + "</UL>\n";
}

std::string Hhc(const std::string& list) {
  return "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n"
         "<!-- Sitemap 1.0 -->\n</HEAD><BODY>\n"
         "<OBJECT type=\"text/site properties\">\n"
         "\t<param name=\"ImageType\" value=\"Folder\">\n</OBJECT>\n" +
         list + "</BODY></HTML>\n";
}

}  // namespace testing
}  // namespace leafwright
