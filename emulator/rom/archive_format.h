// The ROM archive's format, for its reader and its writer alike. Any thread.
//
// Deciphered, an archive is a header of little-endian 32-bit words and then the entries, back to back:
//
//     the entry count, with bit 31 set when the entries are packed
//     every entry's packed size, then every unpacked size, then every checksum of the unpacked bytes
//
// An empty entry takes no bytes. A packed one is four bytes without meaning and an LZSS stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace archive {

constexpr uint32_t PACKED_FLAG = 0x80000000;
constexpr size_t PACKED_PREFIX_SIZE = 4;

constexpr uint64_t headerSize(uint64_t entryCount) { return 4 + 12 * entryCount; }

// In a stream a flag byte announces eight items, lowest bit first: a literal byte for a 1, and for a 0 two bytes that
// give a position and a length in the ring of recent output. The ring starts as zeros up to its first write position.
namespace lzss {

constexpr size_t RING_SIZE = 4096;
constexpr size_t SHORTEST_MATCH = 3;
constexpr size_t LONGEST_MATCH = 18;
constexpr size_t FIRST_POSITION = RING_SIZE - LONGEST_MATCH;
constexpr size_t REFERENCE_SIZE = 2;

}  // namespace lzss

// Both work in place on a whole file. The start offset must lie inside it.
void encipher(std::span<uint8_t> file, std::span<const uint8_t> key, size_t startOffset);
void decipher(std::span<uint8_t> file, std::span<const uint8_t> key, size_t startOffset);

uint32_t checksum(std::span<const uint8_t> bytes, uint32_t generator);

}  // namespace archive
