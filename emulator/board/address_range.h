// Ranges of a processor's addresses, and windows that lay such a range over memory.
#pragma once

#include <cstdint>
#include <span>

struct AddressRange {
    uint32_t start = 0;
    uint32_t end = 0;  // Inclusive.

    constexpr uint32_t size() const { return end - start + 1; }
    // Whether all the `bytes` bytes from `address` on lie inside.
    constexpr bool contains(uint32_t address, uint32_t bytes = 1) const { return address - start <= size() - bytes; }
};

struct MemoryWindow {
    uint32_t start = 0;
    std::span<uint8_t> bytes;

    bool contains(uint32_t address) const { return address - start < bytes.size(); }
};
