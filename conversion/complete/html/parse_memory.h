// Where gumbo keeps the parse tree of one document, and how the tree is given
// back: all at once, never by walking it.
//
// Gumbo frees a tree by recursing through it, one call per level, so a
// document nested a million elements deep would overflow the stack.  Every
// allocation of a parse therefore goes to a ParseMemory, which frees what is
// left when it goes, in a loop.
//
// A small document's tree is taken from large blocks (which saves the many
// single allocations of a parse tree); a large one's allocations are single
// heap blocks chained together, so that what gumbo frees during the parse
// (its growing buffers) goes back to the heap at once.  Each parse has a
// ParseMemory of its own, so trees made on one thread and planned on another
// never share one.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_HTML_PARSE_MEMORY_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_HTML_PARSE_MEMORY_H_

#include <cstddef>
#include <vector>

struct GumboInternalOptions;

namespace leafwright {

class ParseMemory {
 public:
  // Documents up to this size are parsed into blocks.
  static constexpr std::size_t kLargestBlockDocument = 256 << 10;

  // Memory for the parse of a document of document_size bytes.
  explicit ParseMemory(std::size_t document_size);
  ~ParseMemory();
  ParseMemory(const ParseMemory&) = delete;
  ParseMemory& operator=(const ParseMemory&) = delete;

  // Points options' allocator and deallocator at this memory.
  void Serve(GumboInternalOptions* options);

  // How many bytes the tree holds now.
  std::size_t bytes() const { return bytes_; }

  // One live allocation of a large document's parse.
  struct Chained;

 private:
  void* TakeFromBlocks(std::size_t size);
  void* TakeChained(std::size_t size);
  void GiveBackChained(void* pointer);

  static void* Allocate(void* memory, std::size_t size);
  static void Deallocate(void* memory, void* pointer);

  // Below the size that malloc maps from the system one by one, so that the
  // blocks of one document's tree serve the next one's from the heap.
  static constexpr std::size_t kBlockSize = 64 << 10;

  bool in_blocks_;
  std::vector<char*> blocks_;
  std::size_t block_size_ = 0;
  std::size_t used_ = 0;
  Chained* chain_ = nullptr;  // the large document's live allocations
  std::size_t bytes_ = 0;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_HTML_PARSE_MEMORY_H_
