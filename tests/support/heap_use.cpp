#include "tests/support/heap_use.h"

#include <algorithm>
#include <cstdlib>
#include <new>

HeapUse heapUse;

void* operator new(size_t size, const std::nothrow_t&) noexcept {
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
