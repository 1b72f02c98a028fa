#include "conversion/book_metadata.h"

namespace leafwright {

BookMetadata ReadBookMetadata(const std::string& /*input_file_name*/) {
  return BookMetadata();
}

}  // namespace leafwright
