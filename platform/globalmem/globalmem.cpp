#include "platform/globalmem/globalmem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The handle's header. The mark is cleared when the block is freed, so a
// handle that was freed and not yet reused is recognised in most cases.
struct KellGlobalBlock {
  std::uint32_t magic;
  std::uint32_t locks;
  std::size_t size;
  void* data;
};

namespace platform {
namespace {

constexpr std::uint32_t kMagic = 0x4B474D42;  // "KGMB"

// malloc(0) may give null; every block holds at least one byte.
void* allocData(std::size_t bytes, bool zero) {
  std::size_t n = bytes ? bytes : 1;
  return zero ? std::calloc(n, 1) : std::malloc(n);
}

}  // namespace

bool GlobalIsBlock(HGLOBAL block) { return block && block->magic == kMagic; }

HGLOBAL GlobalAlloc(unsigned flags, std::size_t bytes) {
  auto* h = static_cast<KellGlobalBlock*>(std::malloc(sizeof(KellGlobalBlock)));
  if (!h) return nullptr;
  h->data = allocData(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (!h->data) {
    std::free(h);
    return nullptr;
  }
  h->magic = kMagic;
  h->locks = 0;
  h->size = bytes;
  return h;
}

bool GlobalReAlloc(HGLOBAL block, std::size_t bytes, unsigned flags) {
  if (!GlobalIsBlock(block) || block->locks != 0) return false;
  void* p = std::realloc(block->data, bytes ? bytes : 1);
  if (!p) return false;
  if ((flags & GMEM_ZEROINIT) && bytes > block->size)
    std::memset(static_cast<char*>(p) + block->size, 0, bytes - block->size);
  block->data = p;
  block->size = bytes;
  return true;
}

void* GlobalLock(HGLOBAL block) {
  if (!GlobalIsBlock(block)) return nullptr;
  ++block->locks;
  return block->data;
}

bool GlobalUnlock(HGLOBAL block) {
  if (!GlobalIsBlock(block) || block->locks == 0) return false;
  return --block->locks != 0;
}

std::size_t GlobalSize(HGLOBAL block) { return GlobalIsBlock(block) ? block->size : 0; }

unsigned GlobalLockCount(HGLOBAL block) { return GlobalIsBlock(block) ? block->locks : 0; }

HGLOBAL GlobalFree(HGLOBAL block) {
  if (!GlobalIsBlock(block)) return block;
  block->magic = 0;
  std::free(block->data);
  std::free(block);
  return nullptr;
}

}  // namespace platform
