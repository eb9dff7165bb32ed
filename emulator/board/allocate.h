// Allocation that reports failure, as a board's set-up does, in place of throwing.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

// Leaves `count` zeroed elements in `buffer`.
template <class Element>
bool allocateZeroed(std::vector<Element>& buffer, int64_t count) {
    if (count < 0) return false;
    try {
        buffer = std::vector<Element>(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
