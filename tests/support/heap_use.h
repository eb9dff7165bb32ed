// Counts what is asked of operator new, and in plain builds the bytes held from malloc as well, which is where the
// picture libraries take their memory. Linking this replaces the operator, which hides mismatched deletes from the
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

    // Of malloc, counting operator new's blocks too: what is held now beyond what was held when this was cleared, and
    // the most that was. A sanitizer keeps malloc to itself, so there HALVEX_COUNTS_MALLOC is 0 and these stay 0.
    int64_t heldBytes = 0;
    int64_t peakHeldBytes = 0;
};

// Clear it before the code in question.
extern HeapUse heapUse;
