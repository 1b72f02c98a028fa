// A libzip source over a file of the file layer: reads at an offset of its
// own, so it never disturbs another reader of the file.

#include "conversion/book/zip_file_source.h"

#include <cstdint>

namespace leafwright {
namespace {

// The state behind one libzip source: created by OpenZipFromFile, deleted by the ZIP_SOURCE_FREE
// command. It owns file, and size is taken once at opening, so reads stop there even if the file
// grows.
struct ZipFile {
  FileHandle file = kNoFile;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  zip_error_t error;
};

// Keeps code for the ZIP_SOURCE_ERROR command, with which libzip asks for the cause after a -1.
zip_int64_t Fail(ZipFile* zip_file, int code) {
  zip_error_set(&zip_file->error, code, 0);
  return -1;
}

zip_int64_t Stat(ZipFile* zip_file, void* data, zip_uint64_t length) {
  if (length < sizeof(zip_stat_t)) return Fail(zip_file, ZIP_ER_INVAL);
  auto* st = static_cast<zip_stat_t*>(data);
  zip_stat_init(st);
  st->size = zip_file->size;
  st->comp_size = zip_file->size;
  st->comp_method = ZIP_CM_STORE;
  st->encryption_method = ZIP_EM_NONE;
  // libzip heeds only the fields flagged here; together they present the file as plain stored
  // bytes.
  st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
              ZIP_STAT_ENCRYPTION_METHOD;
  return sizeof(zip_stat_t);
}

zip_int64_t Read(ZipFile* zip_file, void* data, zip_uint64_t length) {
  // 0 tells libzip that the data has ended; the check also keeps the subtraction below from
  // wrapping.
  if (zip_file->offset >= zip_file->size) return 0;
  std::uint64_t left = zip_file->size - zip_file->offset;
  // With size 100, offset 90 and length 4096, count is 10.
  std::size_t count = static_cast<std::size_t>(length < left ? length : left);
  std::size_t got = 0;
  if (!Files().ReadAt(zip_file->file, zip_file->offset,
                      static_cast<char*>(data), count, &got).ok()) {
    return Fail(zip_file, ZIP_ER_READ);
  }
  // Advances by the bytes got, not those asked for, so that after a short read the next one goes
  // on at the right place.
  zip_file->offset += got;
  return static_cast<zip_int64_t>(got);
}

zip_int64_t Callback(void* state, void* data, zip_uint64_t length,
                     zip_source_cmd_t command) {
  auto* zip_file = static_cast<ZipFile*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      // A source can be opened again after a close, so each opening starts at the first byte.
      zip_file->offset = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return Read(zip_file, data, length);
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT:
      return Stat(zip_file, data, length);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&zip_file->error, data, length);
    case ZIP_SOURCE_FREE:
      // The file must be closed and the error released before the state that holds them is
      // deleted; nothing may use zip_file afterwards.
      Files().Close(zip_file->file);
      zip_error_fini(&zip_file->error);
      delete zip_file;
      return 0;
    case ZIP_SOURCE_SEEK: {
      // Works out the target from the start, the current place or the end, and refuses one outside
      // the file, so offset stays within size.
      zip_int64_t offset = zip_source_seek_compute_offset(
          zip_file->offset, zip_file->size, data, length, &zip_file->error);
      if (offset < 0) return -1;
      zip_file->offset = static_cast<std::uint64_t>(offset);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(zip_file->offset);
    case ZIP_SOURCE_ACCEPT_EMPTY:
      return 0;  // an empty file is no zip archive
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_SEEKABLE |
             ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
    default:
      return Fail(zip_file, ZIP_ER_OPNOTSUPP);
  }
}

}  // namespace

zip_t* OpenZipFromFile(FileHandle file, int* error) {
  auto* zip_file = new ZipFile;
  zip_file->file = file;
  // Must come before the first failure exit, since ZIP_SOURCE_FREE releases this error.
  zip_error_init(&zip_file->error);
  FileInfo info;
  if (!Files().Describe(file, &info).ok()) {
    // No source owns the state yet, so the free command is run by hand.
    Callback(zip_file, nullptr, 0, ZIP_SOURCE_FREE);
    *error = ZIP_ER_READ;
    return nullptr;
  }
  zip_file->size = info.size;
  zip_error_t source_error;
  zip_error_init(&source_error);
  zip_source_t* source =
      zip_source_function_create(Callback, zip_file, &source_error);
  if (source == nullptr) {
    Callback(zip_file, nullptr, 0, ZIP_SOURCE_FREE);
    *error = zip_error_code_zip(&source_error);
    zip_error_fini(&source_error);
    return nullptr;
  }
  // On success the archive takes over the source and with it the file; on failure the source is
  // still ours to free.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &source_error);
  if (archive == nullptr) {
    *error = zip_error_code_zip(&source_error);
    zip_source_free(source);  // which closes the file
  }
  zip_error_fini(&source_error);
  return archive;
}

}  // namespace leafwright
