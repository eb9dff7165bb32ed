/*
 * Counts in heapUse what is asked of operator new and, where HALVEX_COUNTS_MALLOC is set, what
 * malloc's family holds. The throwing operator new goes through the nothrow one, so a block is
 * counted once and a refusal comes out as bad_alloc. Their memory comes from malloc, so in those
 * builds it passes through held and letGo too.
 */
#include "tests/support/heap_use.h"

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

HeapUse heapUse;

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    // Numbers start at 1, so a refusedBlock of 0 refuses nothing. With 2, the second large block
    // gets null and the third passes; the refused one adds to largeBlocks but not to allocations
    // or bytes.
    if (size >= HeapUse::LARGE_BLOCK_SIZE && ++heapUse.largeBlocks == heapUse.refusedBlock) return nullptr;
    if (size > heapUse.refusedAbove) return nullptr;
    ++heapUse.allocations;
    heapUse.bytes += size;
    heapUse.largestBlock = std::max(heapUse.largestBlock, size);
    return std::malloc(size);
}

void* operator new(size_t size) {
    if (void* memory = operator new(size, std::nothrow)) return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { operator delete(memory); }

#if HALVEX_COUNTS_MALLOC
// glibc's own allocator under its other names, which these stand before.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* memory);
}

namespace {

// Other threads of the program may call malloc at any time, so the count is kept whole; the peak is the tests' own.
void* held(void* memory) {
    if (memory) {
        const auto size = static_cast<int64_t>(malloc_usable_size(memory));
        const int64_t now = __atomic_add_fetch(&heapUse.heldBytes, size, __ATOMIC_RELAXED);
        heapUse.peakHeldBytes = std::max(heapUse.peakHeldBytes, now);
    }
    return memory;
}

// Must run before the block is freed, as its size is read from it. A block taken before heapUse
// was cleared and freed afterwards brings heldBytes below zero.
void letGo(void* memory) {
    if (memory)
        __atomic_sub_fetch(&heapUse.heldBytes, static_cast<int64_t>(malloc_usable_size(memory)), __ATOMIC_RELAXED);
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return held(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return held(__libc_calloc(count, size)); }
void* realloc(void* memory, size_t size) {
    letGo(memory);
    return held(__libc_realloc(memory, size));
}
void* memalign(size_t alignment, size_t size) { return held(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return held(__libc_memalign(alignment, size)); }
int posix_memalign(void** memory, size_t alignment, size_t size) {
    *memory = held(__libc_memalign(alignment, size));
    return *memory ? 0 : ENOMEM;
}
void free(void* memory) {
    letGo(memory);
    __libc_free(memory);
}
}
#endif
