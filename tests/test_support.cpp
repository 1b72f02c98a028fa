/*
 * Reads, writes, lists and compares the files that tests work on, and runs programs to their end
 * or until a condition holds. Paths are taken as UTF-8. A file that cannot be read or written is
 * reported as a non-fatal failure, so the calling test goes on. SameBytes finds the first
 * difference and has Readable print the bytes around it. RunProgram starts a RunningProgram and
 * waits for it, while WaitWhileRunning polls one that the caller keeps.
 */
#include "tests/test_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "conversion/files/text_file.h"

namespace leafwright {
namespace testing {
namespace {

std::string Readable(const std::string& bytes, std::size_t from,
                     std::size_t count) {
  std::string out;
  for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
    // As a signed char, a byte such as 0xE9 would be negative and print as \xffffffe9, cut to fit
    // hex.
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  // Errors are not reported: a folder that cannot be opened gives an empty list.
  std::error_code ignored;
  for (auto it = std::filesystem::directory_iterator(
           std::filesystem::u8path(path), ignored);
       it != std::filesystem::directory_iterator(); it.increment(ignored)) {
    names.push_back(it->path().filename().u8string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  MakeParentFolders(path);
  std::ofstream out(std::filesystem::u8path(path),
                    std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search goes on after the whole of the part found, so "aa" stands once in "aaa". The part
  // must not be empty, or the search would never move on.
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return std::string();
  }
  std::ostringstream content;
  // An empty file puts the stream into a failed state, but its content is still the empty string
  // that is wanted.
  content << in.rdbuf();
  return content.str();
}

std::string Utf16Bytes(const std::u16string& text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    // U+20AC becomes 20 AC in big-endian order and AC 20 in little-endian order.
    char high = static_cast<char>(unit >> 8);
    char low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

::testing::AssertionResult SameBytes(const std::string& expected,
                                     const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t offset = 0;
  while (offset < expected.size() && offset < actual.size() &&
         expected[offset] == actual[offset]) {
    ++offset;
  }
  // Up to 20 bytes before the difference are shown: for offset 50 the extract covers bytes 30 to
  // 89, for offset 5 it starts at 0.
  std::size_t from = offset < 20 ? 0 : offset - 20;
  return ::testing::AssertionFailure()
         << "first difference at offset " << offset << " (expected "
         << expected.size() << " bytes, got " << actual.size() << ")\n"
         << "  expected from " << from << ": \""
         << Readable(expected, from, 60) << "\"\n"
         << "  actual   from " << from << ": \"" << Readable(actual, from, 60)
         << "\"";
}

ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::string& working_folder,
                         int timeout_seconds) {
  return RunningProgram(argv, working_folder).Wait(timeout_seconds);
}

bool WaitWhileRunning(RunningProgram& program,
                      const std::function<bool()>& condition,
                      int timeout_seconds) {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::seconds(timeout_seconds);
  while (!condition()) {
    if (!program.Running() || std::chrono::steady_clock::now() > deadline) {
      // Asked once more, since the program may have met the condition after the last check and
      // just before it ended.
      return condition();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::string ConvertToolPath() { return LEAFWRIGHT_CONVERT_PATH; }

std::string NamedTemporariesConvertToolPath() {
  return LEAFWRIGHT_CONVERT_NAMED_TEMPORARIES_PATH;
}

std::vector<std::size_t> BlockBoundaryOffsets() {
  const std::size_t first = TextFile::kFirstBlockSize;
  const std::size_t second = first + TextFile::kBufferSize;
  return {first - 1, first, second - 1, second};
}

}  // namespace testing
}  // namespace leafwright
