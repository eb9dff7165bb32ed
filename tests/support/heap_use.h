// Counts what is asked of operator new. Linking this replaces the operator, which hides mismatched deletes from the
// sanitizer, so the tests that need it are programs of their own. For tests with one thread.
#pragma once

#include <cstddef>

struct HeapUse {
    size_t allocations = 0;
    size_t bytes = 0;
};

// Clear it before the code in question.
extern HeapUse heapUse;
