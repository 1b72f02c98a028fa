// Fuzzing the EPUB reader: the fuzzer's bytes are the archive book.epub.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  leafwright::fuzz::ConvertAndCheck(
      {{"book.epub", leafwright::fuzz::BytesOf(data, size)}}, "book.epub",
      /*complete=*/true);
  return 0;
}
