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

// Both take an access at or across the end of `memory`. They are rare, and kept out of the way of the others.
[[gnu::cold]] uint32_t readAtEnd(std::span<const uint8_t> memory, uint32_t offset, uint32_t size, std::endian order);
[[gnu::cold]] void writeAtEnd(std::span<uint8_t> memory, uint32_t offset, uint32_t size, std::endian order,
                              uint32_t value);

// Bytes beyond the end of `memory` read 0.
template <class Value, std::endian order = std::endian::big>
inline Value readValue(std::span<const uint8_t> memory, uint32_t offset) {
    if (uint64_t{offset} + sizeof(Value) <= memory.size()) return loadValue<Value, order>(memory.data() + offset);
    return static_cast<Value>(readAtEnd(memory, offset, sizeof(Value), order));
}

// Bytes beyond the end of `memory` are dropped.
template <class Value, std::endian order = std::endian::big>
inline void writeValue(std::span<uint8_t> memory, uint32_t offset, Value value) {
    if (uint64_t{offset} + sizeof(Value) <= memory.size())
        return storeValue<Value, order>(memory.data() + offset, value);
    writeAtEnd(memory, offset, sizeof(Value), order, value);
}

constexpr uint16_t highHalf(uint32_t value) { return static_cast<uint16_t>(value >> 16); }
constexpr uint16_t lowHalf(uint32_t value) { return static_cast<uint16_t>(value); }
constexpr uint32_t joinHalves(uint16_t high, uint16_t low) { return uint32_t{high} << 16 | low; }
