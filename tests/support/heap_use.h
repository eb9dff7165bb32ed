// Counts what is asked of operator new. Linking this replaces the operator, which hides mismatched deletes from the
// sanitizer, so the tests that need it are programs of their own. For tests with one thread.
#pragma once

#include <cstddef>

struct HeapUse {
    static constexpr size_t LARGE_BLOCK_SIZE = 0x8000;

    size_t allocations = 0;
    size_t bytes = 0;
    size_t largeBlocks = 0;
    // The large block of this number, counting from 1, is refused.
    size_t refusedBlock = 0;
};

// Clear it before the code in question.
extern HeapUse heapUse;
