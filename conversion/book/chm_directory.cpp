/*
 * Reads a CHM's directory into a list of files and refuses the file at the first check that fails.
 * The headers come first, because the block size, block count and data offset they give bound the
 * later reads. Then the blocks are read by number, not by following the index: leaf blocks add
 * files, index blocks record their children. With all children known, the index is walked to see
 * that it ends. The compression data is checked last, since it is found through the collected
 * entries, and its uncompressed size bounds the compressed files.
 */
#include "conversion/book/chm_directory.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace leafwright {
namespace {

constexpr char kNotAChm[] = "not a CHM file";
constexpr char kDamagedDirectory[] = "the CHM's directory is damaged";
constexpr char kDamagedCompression[] = "the CHM's compressed section is damaged";
constexpr char kTooManyFiles[] = "the CHM holds more than 250000 files";

// The last field used, the data offset at 0x58, is eight bytes long and so ends exactly here.
constexpr std::size_t kItsfLength = 0x60;  // what chmlib reads of it
// Serves as the number of bytes read, as the header length the file must state, and as the
// distance from the directory's start to block 0.
constexpr std::size_t kItspLength = 0x54;
constexpr std::size_t kPmglHeader = 0x14;
constexpr std::size_t kPmgiHeader = 0x08;
// Larger than both block headers, so taking a header's length from a block length never goes below
// zero.
constexpr std::uint32_t kSmallestBlock = 0x40;
constexpr std::uint32_t kLargestBlock = 0x10000;
constexpr std::size_t kLongestPath = 512;  // chmlib's path buffer
constexpr int kDeepestIndex = 32;
// chmlib reads the control data into a buffer of this size.
constexpr std::uint64_t kLargestControlData = 256;
constexpr std::uint64_t kSmallestWindow = 1u << 15;
constexpr std::uint64_t kLargestWindow = 1u << 21;
constexpr std::uint64_t kCompressedSlack = 6144;  // chmlib's room for a block

const char kContentName[] = "::DataSpace/Storage/MSCompressed/Content";
const char kControlDataName[] = "::DataSpace/Storage/MSCompressed/ControlData";
const char kResetTableName[] =
    "::DataSpace/Storage/MSCompressed/Transform/"
    "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";

// Little-endian, built from the highest byte down: 78 56 34 12 gives 0x12345678. There is no
// bounds check, so the caller must know that four bytes lie at `at`. The cast to unsigned char
// keeps bytes of 0x80 and above from being sign-extended.
std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

std::uint64_t Le64(const std::string& bytes, std::size_t at) {
  return (static_cast<std::uint64_t>(Le32(bytes, at + 4)) << 32) | Le32(bytes, at);
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Reads a block's entries, each of which must lie wholly inside it.
class BlockReader {
 public:
  // The block is held by reference and must outlive the reader. `end` decides whether another
  // entry begins; the reads themselves are bounded by the block's size.
  BlockReader(const std::string& block, std::size_t at, std::size_t end)
      : block_(block), at_(at), end_(end) {}

  bool More() const { return at_ < end_; }

  // A number stored seven bits a byte, the high bit saying more follow.
  bool Number(std::uint64_t* value) {
    *value = 0;
    // Nine bytes carry 63 bits, which fit the result; a number that goes on after them is refused.
    // For example 0x81 0x00 is 1 * 128 + 0 = 128.
    for (int length = 0; length < 9; ++length) {
      if (at_ >= block_.size()) return false;
      unsigned char byte = static_cast<unsigned char>(block_[at_++]);
      *value = (*value << 7) | (byte & 0x7F);
      if (byte < 0x80) return true;
    }
    return false;
  }

  bool Name(std::string* name) {
    std::uint64_t length = 0;
    // The length is compared with what is left of the block, not added to at_, so a huge value
    // cannot wrap. An empty name is refused too, which lets ReadLeaf look at the name's last
    // character.
    if (!Number(&length) || length == 0 || length > kLongestPath ||
        length > block_.size() - at_) {
      return false;
    }
    name->assign(block_, at_, static_cast<std::size_t>(length));
    at_ += static_cast<std::size_t>(length);
    // chmlib handles names as C strings, so one with a NUL inside would mean something shorter
    // there than here.
    return name->find('\0') == std::string::npos;
  }

 private:
  const std::string& block_;
  std::size_t at_;
  std::size_t end_;
};

struct DirectoryHeader {
  std::uint64_t blocks_offset = 0;  // of block 0
  std::uint64_t data_offset = 0;    // of the uncompressed section
  std::uint32_t block_length = 0;
  std::uint32_t block_count = 0;
  std::int32_t index_root = -1;
};

class DirectoryReader {
 public:
  DirectoryReader(const RegularFile& file, ChmDirectory* directory)
      : file_(file), directory_(directory) {}

  // Returns an empty text on success. On failure the directory may already hold files from earlier
  // blocks; ReadChmDirectory clears them.
  std::string Read() {
    if (!ReadHeaders()) return reason_;
    std::vector<std::vector<std::uint32_t>> children(header_.block_count);
    for (std::uint32_t i = 0; i < header_.block_count; ++i) {
      std::string block;
      // The block number is widened before the multiplication, as the product can exceed 32 bits.
      if (!file_.ReadAt(header_.blocks_offset +
                            static_cast<std::uint64_t>(i) * header_.block_length,
                        header_.block_length, &block)) {
        return kDamagedDirectory;
      }
      // A block with neither mark is passed over. ReadLeaf sets its own reason, because it can
      // also fail for too many files; ReadIndex has one way to fail and leaves the text to this
      // caller.
      if (block.compare(0, 4, "PMGL") == 0 && !ReadLeaf(block)) return reason_;
      if (block.compare(0, 4, "PMGI") == 0 && !ReadIndex(block, &children[i])) {
        return kDamagedDirectory;
      }
    }
    if (header_.index_root >= 0 &&
        !IndexEnds(static_cast<std::uint32_t>(header_.index_root), children)) {
      return kDamagedDirectory;
    }
    if (!CheckCompression()) return kDamagedCompression;
    return std::string();
  }

 private:
  bool Fail(const char* reason) {
    reason_ = reason;
    return false;
  }

  bool ReadHeaders() {
    std::string itsf;
    if (!file_.ReadAt(0, kItsfLength, &itsf) || itsf.compare(0, 4, "ITSF") != 0) {
      return Fail(kNotAChm);
    }
    std::uint32_t version = Le32(itsf, 4);
    if (version != 2 && version != 3) return Fail(kNotAChm);
    std::uint64_t directory_offset = Le64(itsf, 0x48);
    std::uint64_t directory_length = Le64(itsf, 0x50);
    std::string itsp;
    if (!file_.ReadAt(directory_offset, kItspLength, &itsp) ||
        itsp.compare(0, 4, "ITSP") != 0 || Le32(itsp, 4) != 1 ||
        Le32(itsp, 8) != kItspLength) {
      return Fail(kDamagedDirectory);
    }
    header_.blocks_offset = directory_offset + kItspLength;
    // Version 3 states where the uncompressed section begins; in version 2 it follows the
    // directory directly.
    header_.data_offset = version == 3 ? Le64(itsf, 0x58)
                                       : directory_offset + directory_length;
    header_.block_length = Le32(itsp, 0x10);
    header_.index_root = static_cast<std::int32_t>(Le32(itsp, 0x1C));
    std::int32_t index_head = static_cast<std::int32_t>(Le32(itsp, 0x20));
    header_.block_count = Le32(itsp, 0x2C);
    std::uint64_t room = file_.size() - header_.blocks_offset;
    // The order matters: the block length is known not to be zero before it divides room. Dividing
    // also avoids a product that could overflow. With 10000 bytes of room and blocks of 4096, at
    // most 2 blocks are accepted.
    if (header_.block_length < kSmallestBlock || header_.block_length > kLargestBlock ||
        header_.block_count == 0 ||
        header_.block_count > room / header_.block_length || index_head < 0 ||
        static_cast<std::uint32_t>(index_head) >= header_.block_count ||
        header_.index_root >= static_cast<std::int32_t>(header_.block_count) ||
        header_.data_offset > file_.size()) {
      return Fail(kDamagedDirectory);
    }
    // A negative root means there is no index, so the walk starts at the first leaf block, which
    // has no children of its own.
    if (header_.index_root < 0) header_.index_root = index_head;
    return true;
  }

  // A leaf block: its files.
  bool ReadLeaf(const std::string& block) {
    // The free space is at the end of the block. A block of 4096 bytes with 256 free has its
    // entries between 20 and 3840. The check keeps that end from falling before the header.
    std::uint32_t free_space = Le32(block, 4);
    if (free_space > header_.block_length - kPmglHeader) {
      return Fail(kDamagedDirectory);
    }
    BlockReader reader(block, kPmglHeader, block.size() - free_space);
    while (reader.More()) {
      ChmEntry entry;
      std::uint64_t section = 0;
      if (!reader.Name(&entry.name) || !reader.Number(&section) ||
          !reader.Number(&entry.start) || !reader.Number(&entry.length)) {
        return Fail(kDamagedDirectory);
      }
      // Skipped after all four fields are read, so the reader stands at the next entry. A folder's
      // section is not checked, and it does not count towards the limit.
      if (entry.name.back() == '/') continue;  // a folder
      // Section 0 is the uncompressed data and 1 the compressed; no other number is accepted.
      if (section > 1) return Fail(kDamagedDirectory);
      entry.compressed = section == 1;
      if (directory_->entries.size() >= kMaxChmFiles) return Fail(kTooManyFiles);
      directory_->entries.push_back(std::move(entry));
    }
    return true;
  }

  // An index block: the blocks it leads to, each inside the directory.
  bool ReadIndex(const std::string& block, std::vector<std::uint32_t>* children) {
    std::uint32_t free_space = Le32(block, 4);
    if (free_space > header_.block_length - kPmgiHeader) return false;
    BlockReader reader(block, kPmgiHeader, block.size() - free_space);
    while (reader.More()) {
      std::string name;
      std::uint64_t child = 0;
      // The name is read just to get past it. The bound on child matters later: IndexEnds uses
      // these numbers as indexes without checking them again.
      if (!reader.Name(&name) || !reader.Number(&child) ||
          child >= header_.block_count) {
        return false;
      }
      children->push_back(static_cast<std::uint32_t>(child));
    }
    return true;
  }

  // True when every way down the index from root ends within kDeepestIndex
  // blocks (an index that leads back into itself would be walked forever).
  static bool IndexEnds(std::uint32_t root,
                        const std::vector<std::vector<std::uint32_t>>& children) {
    std::vector<int> depth(children.size(), -1);  // deepest way below, once known
    struct Step {
      std::uint32_t block;
      std::size_t next;
    };
    // The walk is depth first with its own stack rather than recursion. Each step remembers which
    // child comes next, and on_way holds the same blocks as the stack for a quick lookup.
    std::vector<Step> way = {{root, 0}};
    std::unordered_set<std::uint32_t> on_way = {root};
    while (!way.empty()) {
      Step& step = way.back();
      const std::vector<std::uint32_t>& below = children[step.block];
      if (step.next == below.size()) {
        depth[step.block] = 0;
        on_way.erase(step.block);
        way.pop_back();
        continue;
      }
      // next is moved on before the push_back below, which may reallocate the stack and leave
      // `step` dangling; `step` must not be used after it.
      std::uint32_t child = below[step.next++];
      if (depth[child] >= 0) continue;
      // A child that is already on the way closes a loop, such as 3 to 5 and back to 3.
      if (on_way.count(child) > 0 || way.size() >= kDeepestIndex) return false;
      on_way.insert(child);
      way.push_back({child, 0});
    }
    return true;
  }

  // The compressed section as chmlib will use it: its control data and its
  // reset table sane, every compressed block inside the section and no
  // larger than chmlib's buffer, every file inside its section.
  bool CheckCompression() {
    // The pointers go into directory_->entries, so nothing may be added to that list while this
    // map is in use.
    std::unordered_map<std::string, const ChmEntry*> special;
    bool any_compressed = false;
    for (const ChmEntry& entry : directory_->entries) {
      any_compressed = any_compressed || entry.compressed;
      if (entry.name.compare(0, 2, "::") != 0) continue;
      // chmlib finds them without regard to case: two spellings would leave
      // it free to take another than the one checked here.
      if (!special.emplace(LowerCase(entry.name), &entry).second) return false;
    }
    std::uint64_t uncompressed = 0;
    // A CHM without compressed files needs no control data or reset table, so none is demanded.
    if (any_compressed && !CheckCompressedSection(special, &uncompressed)) {
      return false;
    }
    for (const ChmEntry& entry : directory_->entries) {
      std::uint64_t room = entry.compressed
                               ? uncompressed
                               : file_.size() - header_.data_offset;
      // Written in two steps because start + length could wrap. With room 1000, start 900 and
      // length 200, the second test sees 200 > 100 and refuses.
      if (entry.start > room || entry.length > room - entry.start) return false;
    }
    return true;
  }

  bool ReadUncompressed(const ChmEntry* entry, std::string* bytes) {
    // Takes a null entry, so the result of a failed lookup can be passed straight in. ReadHeaders
    // has made sure that data_offset is within the file, so the subtraction cannot wrap. The
    // length is capped at the file's size because the entry's own length has not been checked yet.
    return entry != nullptr && !entry->compressed &&
           entry->start <= file_.size() - header_.data_offset &&
           file_.ReadAt(header_.data_offset + entry->start,
                        static_cast<std::size_t>(std::min<std::uint64_t>(
                            entry->length, file_.size())),
                        bytes);
  }

  bool CheckCompressedSection(
      const std::unordered_map<std::string, const ChmEntry*>& special,
      std::uint64_t* uncompressed) {
    auto find = [&](const char* name) -> const ChmEntry* {
      auto found = special.find(LowerCase(name));
      return found == special.end() ? nullptr : found->second;
    };
    const ChmEntry* content = find(kContentName);
    const ChmEntry* control = find(kControlDataName);
    std::string control_data;
    std::string reset_table;
    // Content must itself be stored uncompressed, as it is the stream that holds the compressed
    // section. The control data's length is tested before it is read.
    if (content == nullptr || content->compressed || control == nullptr ||
        control->length > kLargestControlData ||
        !ReadUncompressed(control, &control_data) ||
        !ReadUncompressed(find(kResetTableName), &reset_table)) {
      return false;
    }
    std::uint64_t window = 0;
    return CheckControlData(control_data, &window) &&
           CheckResetTable(reset_table, window, content->length, uncompressed);
  }

  static bool CheckControlData(const std::string& data, std::uint64_t* window) {
    // 0x18 is the end of the last field read below, at 0x14.
    if (data.size() < 0x18 || data.compare(4, 4, "LZXC") != 0) return false;
    std::uint32_t version = Le32(data, 8);
    std::uint64_t reset_interval = Le32(data, 0x0C);
    *window = Le32(data, 0x10);
    std::uint64_t windows_per_reset = Le32(data, 0x14);
    if (version == 2) {
      // Version 2 counts both in units of 0x8000 bytes, so a stored window of 2 means 65536;
      // version 1 gives bytes.
      reset_interval *= 0x8000;
      *window *= 0x8000;
    } else if (version != 1) {
      return false;
    }
    // chmlib keeps both in 32 bits and counts blocks per reset in 32 bits.
    if (*window < kSmallestWindow || *window > kLargestWindow ||
        (*window & (*window - 1)) != 0 || reset_interval == 0 ||
        reset_interval > 0xFFFFFFFFu || reset_interval % (*window / 2) != 0 ||
        windows_per_reset == 0) {
      return false;
    }
    // With a window of 65536, an interval of 65536 and one window per reset, this is 65536 / 32768
    // * 1 = 2. The 64-bit product cannot overflow, since both factors fit in 32 bits.
    std::uint64_t blocks_per_reset = reset_interval / (*window / 2) * windows_per_reset;
    return blocks_per_reset <= 0xFFFFFFu;
  }

  static bool CheckResetTable(const std::string& table, std::uint64_t window,
                              std::uint64_t section_length,
                              std::uint64_t* uncompressed) {
    if (table.size() < 0x28 || Le32(table, 0) != 2) return false;
    std::uint64_t block_count = Le32(table, 4);
    std::uint64_t table_offset = Le32(table, 0x0C);
    *uncompressed = Le64(table, 0x10);
    std::uint64_t compressed = Le64(table, 0x18);
    std::uint64_t block_length = Le64(table, 0x20);
    // The table must have room for eight bytes per block, and the blocks together must be able to
    // hold the stated uncompressed size. The product fits in 64 bits, as the count has 32 bits and
    // the length is at most the window.
    if (block_count == 0 || block_length == 0 || block_length > window ||
        table_offset > table.size() ||
        block_count > (table.size() - table_offset) / 8 ||
        *uncompressed > block_count * block_length ||
        compressed > section_length) {
      return false;
    }
    // For blocks of 32768 bytes a compressed block may take up to 38912.
    std::uint64_t largest = block_length + kCompressedSlack;
    std::uint64_t previous = Le64(table, static_cast<std::size_t>(table_offset));
    // The table gives where each block starts, so a block's size is the distance to the next
    // start; the last block ends at the compressed length. Starts that go backwards are refused,
    // which also keeps the subtraction from wrapping.
    for (std::uint64_t i = 1; i <= block_count; ++i) {
      std::uint64_t next =
          i == block_count
              ? compressed
              : Le64(table, static_cast<std::size_t>(table_offset + i * 8));
      if (next < previous || next - previous > largest) return false;
      previous = next;
    }
    return true;
  }

  const RegularFile& file_;
  ChmDirectory* directory_;
  DirectoryHeader header_;
  // Set by Fail, and meaningful only after a method that uses it has returned false.
  std::string reason_;
};

}  // namespace

std::string ReadChmDirectory(const RegularFile& file, ChmDirectory* directory) {
  directory->entries.clear();
  std::string reason = DirectoryReader(file, directory).Read();
  // A refused file leaves no partial list behind.
  if (!reason.empty()) directory->entries.clear();
  return reason;
}

}  // namespace leafwright
