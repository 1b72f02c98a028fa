// Fuzzing the CHM reader: the fuzzer's bytes are the CHM file book.chm.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  leafwright::fuzz::ConvertAndCheck(
      {{"book.chm", leafwright::fuzz::BytesOf(data, size)}}, "book.chm",
      /*complete=*/true);
  return 0;
}
