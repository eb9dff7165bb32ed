// Bytes, words and long words in emulated memory, in either byte order and at any alignment.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

// Converts between the host's byte order and `order`, in either direction.
template <std::endian order, class Value>
constexpr Value inOrder(Value value) {
    static_assert(sizeof value <= 4);
    if constexpr (order == std::endian::native || sizeof value == 1) {
        return value;
    } else if constexpr (sizeof value == 2) {
        return __builtin_bswap16(value);
    } else {
        return __builtin_bswap32(value);
    }
}

template <class Value, std::endian order = std::endian::big>
Value loadValue(const uint8_t* bytes) {
    Value value;
    std::memcpy(&value, bytes, sizeof value);
    return inOrder<order>(value);
}

template <class Value, std::endian order = std::endian::big>
void storeValue(uint8_t* bytes, Value value) {
    value = inOrder<order>(value);
    std::memcpy(bytes, &value, sizeof value);
}

// Bytes beyond the end of `memory` read 0.
template <class Value, std::endian order = std::endian::big>
Value readValue(std::span<const uint8_t> memory, uint32_t offset) {
    if (uint64_t{offset} + sizeof(Value) <= memory.size()) [[likely]] {
        return loadValue<Value, order>(memory.data() + offset);
    }
    uint32_t value = 0;
    for (size_t i = 0; i < sizeof(Value) && offset + i < memory.size(); ++i) {
        value |= uint32_t{memory[offset + i]} << 8 * (order == std::endian::big ? sizeof(Value) - 1 - i : i);
    }
    return static_cast<Value>(value);
}

// Bytes beyond the end of `memory` are dropped.
template <class Value, std::endian order = std::endian::big>
void writeValue(std::span<uint8_t> memory, uint32_t offset, Value value) {
    if (uint64_t{offset} + sizeof(Value) <= memory.size()) [[likely]] {
        return storeValue<Value, order>(memory.data() + offset, value);
    }
    for (size_t i = 0; i < sizeof(Value) && offset + i < memory.size(); ++i) {
        memory[offset + i] = static_cast<uint8_t>(value >> 8 * (order == std::endian::big ? sizeof(Value) - 1 - i : i));
    }
}

constexpr uint16_t highHalf(uint32_t value) { return static_cast<uint16_t>(value >> 16); }
constexpr uint16_t lowHalf(uint32_t value) { return static_cast<uint16_t>(value); }
constexpr uint32_t joinHalves(uint16_t high, uint16_t low) { return uint32_t{high} << 16 | low; }
