// Counts what is asked of operator new. Linking this replaces the operator, which hides mismatched deletes from the
// sanitizer, so the tests that need it are programs of their own. For tests with one thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct HeapUse {
    static constexpr size_t LARGE_BLOCK_SIZE = 0x8000;

    size_t allocations = 0;
    size_t bytes = 0;
    size_t largeBlocks = 0;
    size_t largestBlock = 0;
    // The large block of this number, counting from 1, is refused.
    size_t refusedBlock = 0;
    // So is every block larger than this, which keeps a test from taking the machine's memory.
    size_t refusedAbove = SIZE_MAX;
};

// Clear it before the code in question.
extern HeapUse heapUse;
