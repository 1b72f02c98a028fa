/*
 * Gives gumbo its memory through two callbacks and frees what is left in the destructor. The
 * document size settles, for the object's whole life, whether allocations are cut from blocks or
 * chained one by one, and both callbacks go by that choice. Serve hands out the object's address,
 * so the object must outlive gumbo's use of the options.
 */
#include "conversion/complete/html/parse_memory.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdlib>

namespace leafwright {

// The header in front of each allocation of a large document: the links of
// the chain of live allocations, padded so the memory after it stays
// aligned as malloc's is.
struct ParseMemory::Chained {
  Chained* previous;
  Chained* next;
  std::size_t size;
  alignas(std::max_align_t) unsigned char memory[1];
};

namespace {

constexpr std::size_t kHeaderSize = offsetof(ParseMemory::Chained, memory);

// Gumbo cannot be unwound through; it would fail the same way itself.
void* OrAbort(void* pointer) {
  if (pointer == nullptr) std::abort();
  return pointer;
}

}  // namespace

ParseMemory::ParseMemory(std::size_t document_size)
    : in_blocks_(document_size <= kLargestBlockDocument) {}

ParseMemory::~ParseMemory() {
  for (char* block : blocks_) std::free(block);
  while (chain_ != nullptr) {
    // Read before the free, which takes the link with it.
    Chained* next = chain_->next;
    std::free(chain_);
    chain_ = next;
  }
}

void ParseMemory::Serve(GumboInternalOptions* options) {
  options->allocator = &ParseMemory::Allocate;
  options->deallocator = &ParseMemory::Deallocate;
  options->userdata = this;
}

void* ParseMemory::TakeFromBlocks(std::size_t size) {
  // Rounded up to a multiple of 16 so that the next piece starts aligned: 20 becomes 32.
  size = (size + 15) & ~static_cast<std::size_t>(15);
  if (blocks_.empty() || used_ + size > block_size_) {
    // A request larger than kBlockSize gets a block of its own size. What was left of the previous
    // block stays unused.
    block_size_ = std::max(kBlockSize, size);
    blocks_.push_back(static_cast<char*>(OrAbort(std::malloc(block_size_))));
    bytes_ += block_size_;
    used_ = 0;
  }
  void* at = blocks_.back() + used_;
  used_ += size;
  return at;
}

void* ParseMemory::TakeChained(std::size_t size) {
  auto* link =
      static_cast<Chained*>(OrAbort(std::malloc(kHeaderSize + size)));
  link->previous = nullptr;
  link->next = chain_;
  link->size = kHeaderSize + size;
  bytes_ += link->size;
  if (chain_ != nullptr) chain_->previous = link;
  chain_ = link;
  return link->memory;
}

void ParseMemory::GiveBackChained(void* pointer) {
  // The pointer must come from TakeChained, whose header stands kHeaderSize bytes before it.
  auto* link = reinterpret_cast<Chained*>(static_cast<unsigned char*>(pointer) -
                                          kHeaderSize);
  if (link->previous != nullptr) link->previous->next = link->next;
  if (link->next != nullptr) link->next->previous = link->previous;
  if (chain_ == link) chain_ = link->next;
  bytes_ -= link->size;
  std::free(link);
}

void* ParseMemory::Allocate(void* memory, std::size_t size) {
  auto* self = static_cast<ParseMemory*>(memory);
  return self->in_blocks_ ? self->TakeFromBlocks(size) : self->TakeChained(size);
}

void ParseMemory::Deallocate(void* memory, void* pointer) {
  auto* self = static_cast<ParseMemory*>(memory);
  // Memory from blocks is not given back singly; it stays until the destructor.
  if (pointer != nullptr && !self->in_blocks_) self->GiveBackChained(pointer);
}

}  // namespace leafwright
